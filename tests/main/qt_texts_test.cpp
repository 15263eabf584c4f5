// Qt's own texts in German, and the real question boxes: safe default buttons with mnemonics.
#include "ui/dialogs.h"
#include "ui/keyboard.h"
#include "ui/translation.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tarvo::test {
namespace {

// Texts of all buttons, then all labels below the window, passed through ui::plain_text so that
// tests compare wording and not markup of mnemonics.
QStringList texts_of(const QWidget& window)
{
    QStringList texts;
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>())
        texts.append(ui::plain_text(b->text()));
    for (const QLabel* l : window.findChildren<QLabel*>())
        texts.append(ui::plain_text(l->text()));
    return texts;
}

TEST(QtTexts, TheColourDialogSpeaksGerman)
{
    // Loaded before the dialog is built, because the dialog fetches its texts while setting itself
    // up.
    ASSERT_FALSE(ui::load_qt_translation(*QCoreApplication::instance()).isEmpty());
    QColorDialog dialog;
    // Only Qt's own dialog has child widgets whose texts can be read; a native one would leave the
    // list without them.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const QStringList texts = texts_of(dialog);
    EXPECT_TRUE(texts.contains(QStringLiteral("Abbrechen"))) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Grundfarben"))) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Basic colors")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Cancel")));
}

// Presses Return in the next message box and notes its buttons.
class ReturnInTheBox {
public:
    // Must exist before the question is asked: the question blocks, and the timer fires inside the
    // box's own event loop.
    ReturnInTheBox()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The box is not up yet; the timer keeps running and looks again 20 ms later.
            if (!box)
                return;
            // Stopped first, so one object answers one box.
            m_timer.stop();
            for (const QAbstractButton* b : box->buttons())
                buttons.append(b->text());
            // Button order depends on platform and style; sorted, the lists compare equal
            // everywhere.
            buttons.sort();
            // Return triggers the default button and closes the box, so the texts are noted
            // before.
            QTest::keyClick(box, Qt::Key_Return);
        });
        m_timer.start();
    }
    // Raw texts, with the & of each mnemonic.
    QStringList buttons;

private:
    QTimer m_timer;
};

TEST(QtTexts, ReturnInAQuestionGivesTheHarmlessAnswer)
{
    ui::QtDialogs dialogs;
    {
        ReturnInTheBox press;
        EXPECT_FALSE(dialogs.ask_yes_no(nullptr, QStringLiteral("Passwort entfernen"), QStringLiteral("Wirklich?")));
        EXPECT_EQ(press.buttons, QStringList({ QStringLiteral("&Ja"), QStringLiteral("&Nein") }));
    }
    {
        ReturnInTheBox press;
        // Of three answers the default is Cancel, not "Nein", so a hasty Return does not discard
        // the changes.
        EXPECT_EQ(dialogs.ask_yes_no_cancel(nullptr, QStringLiteral("Ungespeicherte Vorlage"),
                      QStringLiteral("Änderungen vor dem Verlassen speichern?")),
            ui::Answer::Cancel);
        EXPECT_EQ(press.buttons,
            QStringList({ QStringLiteral("&Abbrechen"), QStringLiteral("&Ja"), QStringLiteral("&Nein") }));
    }
}

} // namespace
} // namespace tarvo::test
