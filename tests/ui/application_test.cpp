// The last resort of the program's event delivery: a failure no window caught becomes one box.
#include "ui/application.h"

#include "core/errors.h"
#include "scripted_dialogs.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tarvo::ui {
namespace {

TEST(DeliverGuarded, AFailureBecomesOneBoxAndTheDeliveryGoesOn)
{
    struct Case {
        const char* what;
        std::function<bool()> deliver;
        bool result;
        QString box; // empty: no box
    } cases[] = {
        { "handled", [] { return true; }, true, {} },
        { "not handled", [] { return false; }, false, {} },
        { "own error", []() -> bool { throw InputError(QStringLiteral("Bitte Liga auswählen.")); }, false,
            QStringLiteral("Bitte Liga auswählen.") },
        { "library error", []() -> bool { throw std::out_of_range("map::at"); }, false,
            user_message(std::out_of_range("map::at")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScriptedDialogs dialogs;
        EXPECT_EQ(deliver_guarded(c.deliver, dialogs, QStringLiteral("TARVO-Spielbericht")), c.result);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(dialogs.asked().empty());
            continue;
        }
        ASSERT_EQ(dialogs.asked().size(), 1u);
        EXPECT_EQ(dialogs.asked()[0].kind, QStringLiteral("error"));
        EXPECT_EQ(dialogs.asked()[0].title, QStringLiteral("TARVO-Spielbericht"));
        EXPECT_EQ(dialogs.asked()[0].text, c.box);
    }
}

} // namespace
} // namespace tarvo::ui
