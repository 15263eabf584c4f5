// Settings at start and the command line.
#include "main/command_line.h"
#include "main/start_settings.h"
#include "scripted_dialogs.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace tarvo::test {
namespace {

TEST(StartSettings, MissingFileGivesTheDefaultsAndWritesNothing)
{
    QTemporaryDir data;
    ScriptedDialogs dialogs;
    // The folder "neu" does not exist, and reading must not create it as a side effect.
    const auto settings = app::read_start_settings(dialogs, data.filePath(QStringLiteral("neu")));
    ASSERT_TRUE(settings);
    // Indent -1 gives the text on one line, so a single comparison covers keys, values and their
    // order.
    EXPECT_EQ(json_text(settings->map(), -1), R"({"browser":"Edge","auto":false})");
    EXPECT_FALSE(QDir(data.filePath(QStringLiteral("neu"))).exists());
    EXPECT_TRUE(dialogs.asked().empty());
}

TEST(StartSettings, AStoredMapIsTakenAsItIs)
{
    QTemporaryDir data;
    // Lacks "auto" and has a nested map, so the comparison below shows that defaults are not
    // merged into a stored file and further keys survive.
    const QByteArray text = QByteArrayLiteral("{\n  \"browser\": \"Firefox\",\n  \"social\": {\"x\": 1}\n}");
    write_file(data.filePath(QStringLiteral("settings.json")), text);
    ScriptedDialogs dialogs;
    const auto settings = app::read_start_settings(dialogs, data.path());
    ASSERT_TRUE(settings);
    EXPECT_EQ(json_text(settings->map(), -1), R"({"browser":"Firefox","social":{"x":1}})");
}

// The three texts fail differently: broken JSON, no content at all, and valid JSON that is a list
// instead of a map.
TEST(StartSettings, AnUnreadableFileIsReportedAndLeftAlone)
{
    struct Case {
        const char* name;
        QByteArray text;
    } cases[] = {
        { "syntax", QByteArrayLiteral("{\"browser\": \"Edge\",") },
        { "empty", QByteArray() },
        { "list", QByteArrayLiteral("[1, 2]") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir data;
        const QString path = data.filePath(QStringLiteral("settings.json"));
        write_file(path, c.text);
        ScriptedDialogs dialogs;
        // No settings come back, not the defaults, so the caller can tell this from a missing
        // file.
        EXPECT_FALSE(app::read_start_settings(dialogs, data.path()));
        // ASSERT, because the next lines index the first entry.
        ASSERT_EQ(dialogs.asked().size(), 1u);
        EXPECT_EQ(dialogs.asked()[0].kind, QStringLiteral("error"));
        // The message shows the path with the platform's separators, so the expected path is
        // converted as well.
        EXPECT_TRUE(dialogs.asked()[0].text.contains(QDir::toNativeSeparators(path)));
        EXPECT_TRUE(dialogs.asked()[0].text.contains(QStringLiteral("nicht verändert")));
        EXPECT_EQ(read_file(path), c.text);
        // Nothing may appear beside the file either, such as a backup or a temporary copy.
        EXPECT_EQ(QDir(data.path()).entryList(QDir::Files), QStringList { QStringLiteral("settings.json") });
    }
}

TEST(CommandLine, ModesAreFoundAnywhereHealthCheckFirst)
{
    using Mode = app::Command::Mode;
    struct Case {
        QStringList args;
        Mode mode;
        // Expected receipt path; empty outside the health check, and also when the health check is
        // given no path.
        QString path;
        // Has a default, so only cases that expect a report file need to name one.
        QString pdf = {};
    } cases[] = {
        { {}, Mode::normal, {} },
        { { QStringLiteral("datei.pdf") }, Mode::normal, {}, QStringLiteral("datei.pdf") },
        // "Öffnen mit" passes the file alone; options before it are not the file
        { { QStringLiteral("-x"), QStringLiteral("C:\\Berichte\\Spiel 3.pdf"), QStringLiteral("zweite.pdf") },
            Mode::normal, {}, QStringLiteral("C:\\Berichte\\Spiel 3.pdf") },
        { { QStringLiteral("--self-test"), QStringLiteral("datei.pdf") }, Mode::self_test, {} },
        { { QStringLiteral("--self-test") }, Mode::self_test, {} },
        { { QStringLiteral("-x"), QStringLiteral("--update-health-check"), QStringLiteral("/tmp/h.json") },
            Mode::health_check, QStringLiteral("/tmp/h.json") },
        { { QStringLiteral("--self-test"), QStringLiteral("--update-health-check"), QStringLiteral("h.json") },
            Mode::health_check, QStringLiteral("h.json") },
        { { QStringLiteral("--update-health-check") }, Mode::health_check, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        // The program's name comes first, as in QCoreApplication::arguments(). It must be skipped:
        // with no further arguments the expected pdf is empty.
        const app::Command command
            = app::read_command_line(QStringList { QStringLiteral("TARVO-Spielbericht") } + c.args);
        EXPECT_EQ(command.mode, c.mode);
        EXPECT_EQ(command.receipt_path, c.path);
        // Also checked for the two special modes: "--self-test datei.pdf" must leave it empty,
        // since the file counts in normal mode only.
        EXPECT_EQ(command.pdf, c.pdf);
    }
}

} // namespace
} // namespace tarvo::test
