// spielbericht-cli as a user runs it: exit codes, standard output and standard error.
#include "broken_files.h"
#include "core/build_config.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace tarvo {
namespace {

struct CliRun {
    int exit_code = -1;
    QString out;
    QString err;
};

using Words = std::vector<std::string>;

CliRun cli(const Words& words, const QList<std::pair<QString, QString>>& environment = {})
{
    QStringList args;
    for (const std::string& w : words)
        args.append(QString::fromStdString(w));
    const test::ProcessResult r = test::run_process(QStringLiteral(TARVO_CLI_PATH), args, environment);
    return { r.exit_code, QString::fromUtf8(r.out), QString::fromUtf8(r.err) };
}

std::string joined(const Words& words)
{
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

// the expected text of one stream: the line and its final line break, or nothing
QString line(const std::string& text)
{
    return text.empty() ? QString() : QString::fromStdString(text + "\n");
}

const std::string HOST = SITE_HOST;
const std::string TOOL = "https://" + HOST + "/sites/default/files/tool/";
const std::string ADDRESS = "Updateadresse außerhalb des erlaubten HTTPS-Verzeichnisses.";
const std::string UNSAFE = "Unsicherer Dateipfad im Updatepaket.";
const std::string INVALID_PATH = "Ungültiger Dateipfad im Updatepaket.";
const std::string BAD_VERSION = "Ungültige Versionsnummer.";

TEST(CliRules, EachRuleOnAFewValues)
{
    struct Case {
        Words args;
        int exit_code;
        std::string out; // the value printed, without the final line break
        std::string err; // the message, without the final line break
    } cases[] = {
        { { "rule", "allowed-url", TOOL + "update.json" }, 0, TOOL + "update.json", {} },
        { { "rule", "allowed-url", TOOL + "TARVO_0.88-x.zip" }, 0, TOOL + "TARVO_0.88-x.zip", {} },
        { { "rule", "allowed-url", "http://" + HOST + "/sites/default/files/tool/update.json" }, 2, {}, ADDRESS },
        { { "rule", "allowed-url", "https://www." + HOST + "/sites/default/files/tool/update.json" }, 2, {}, ADDRESS },
        { { "rule", "allowed-url", "https://" + HOST + ":443/sites/default/files/tool/update.json" }, 2, {}, ADDRESS },
        { { "rule", "allowed-url", TOOL + "update.json?x=1" }, 2, {}, ADDRESS },
        { { "rule", "allowed-url", TOOL + "neu/update.json" }, 2, {}, ADDRESS },
        { { "rule", "allowed-url", TOOL + ".." }, 2, {}, ADDRESS },
        { { "rule", "safe-relative", "_internal/lib/a.dll" }, 0, "_internal/lib/a.dll", {} },
        { { "rule", "safe-relative", "_internal/CONSOLE" }, 0, "_internal/CONSOLE", {} },
        { { "rule", "safe-relative", "_internal/../settings.json" }, 2, {}, UNSAFE },
        { { "rule", "safe-relative", "_internal/aux.dll" }, 2, {}, UNSAFE },
        { { "rule", "safe-relative", "_internal/a." }, 2, {}, UNSAFE },
        { { "rule", "safe-relative", "--" }, 0, "--", {} },
        { { "rule", "safe-relative", "" }, 2, {}, UNSAFE },
        { { "rule", "safe-relative", "_internal\\a.dll" }, 2, {}, INVALID_PATH },
        { { "rule", "safe-relative", "C:/a.dll" }, 2, {}, INVALID_PATH },
        { { "rule", "managed-path", "_internal/Qt6Core.dll" }, 0, "_internal/Qt6Core.dll", {} },
        { { "rule", "managed-path", "UPDATE.txt" }, 0, "UPDATE.txt", {} },
        { { "rule", "managed-path", "readme.md" }, 2, {}, "Das Update enthält unerwartete Dateien: readme.md" },
        { { "rule", "managed-path", "_internal/Settings.JSON" }, 2, {},
            "Nutzerdaten dürfen nicht im Update enthalten sein." },
        { { "rule", "managed-path", "_internal//a" }, 2, {}, UNSAFE },
        { { "rule", "version", "0.87" }, 0, "[0, 87, 0]", {} },
        { { "rule", "version", "1.2.3" }, 0, "[1, 2, 3]", {} },
        { { "rule", "version", "0009.0010" }, 0, "[9, 10, 0]", {} },
        { { "rule", "version", "1.2.3.4" }, 2, {}, BAD_VERSION },
        { { "rule", "version", "v1.0" }, 2, {}, BAD_VERSION },
        { { "rule", "version", "12345.1" }, 2, {}, BAD_VERSION },
        { { "rule", "version", "1.2\n" }, 2, {}, BAD_VERSION },
        { { "rule", "version", "١.٢" }, 2, {}, BAD_VERSION }, // Arabic-Indic digits are not digits here
        { { "rule", "compare", "0.87", "0.9" }, 0, "1", {} },
        { { "rule", "compare", "1.2", "1.2.0" }, 0, "0", {} },
        { { "rule", "compare", "0.9", "0.87" }, 0, "-1", {} },
        { { "rule", "compare", "0.87", "0.87.1" }, 0, "-1", {} },
        { { "rule", "compare", "0.87", "neu" }, 2, {}, BAD_VERSION },
        { { "rule", "version" }, 2, {}, "Aufruf: spielbericht-cli rule version TEXT" },
        { { "rule", "compare", "1.0" }, 2, {}, "Aufruf: spielbericht-cli rule compare A B" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.out, line(c.out));
        EXPECT_EQ(run.err, line(c.err));
    }
}

TEST(CliRules, AnUnknownRuleShowsTheCommands)
{
    for (const Words& args : { Words { "rule" }, Words { "rule", "nichts", "x" } }) {
        SCOPED_TRACE(joined(args));
        const CliRun run = cli(args);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.out, QString());
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("Aufruf: spielbericht-cli BEFEHL …\n")));
        EXPECT_TRUE(run.err.contains(QStringLiteral("  rule compare A B\n")));
    }
}

// The commands that draw, download or pack run in the full tool beside the command tool: without
// it a report is still read, and every other command says in one German line what is missing.
TEST(CliFullTool, MissingBesideTheToolIsOneGermanMessage)
{
    QTemporaryDir folder;
    const QString alone = QDir(folder.path()).filePath(QFileInfo(QStringLiteral(TARVO_CLI_PATH)).fileName());
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVO_CLI_PATH), alone));
    const QString pdf = test::data_path(QStringLiteral("reports/Sportwinner-Spielbericht.pdf"));
    EXPECT_EQ(test::run_process(alone, { QStringLiteral("parse"), pdf }).exit_code, 0);
    const QString full
        = QDir::toNativeSeparators(QDir(folder.path()).filePath(QStringLiteral("spielbericht-cli-full")));
    for (const QStringList& args : { QStringList { QStringLiteral("filename"), pdf }, QStringList {} }) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const test::ProcessResult run = test::run_process(alone, args);
        const QString err = QString::fromUtf8(run.err);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(err.startsWith(QStringLiteral("„") + full)) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("“ kann nicht gestartet werden: "))) << err.toStdString();
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1);
    }
}

// A service, a cron job or a container has no XDG_RUNTIME_DIR: the tool still prints only its
// own text, and a command that needs no runtime or data folder leaves both alone.
TEST(CliQuiet, NoQtWarningsAndNoFoldersOfItsOwn)
{
    const std::string pdf = test::data_path(QStringLiteral("reports/Sportwinner-Spielbericht.pdf")).toStdString();
    const std::string layout
        = test::data_path(QStringLiteral("../../resources/templates/6er-9x16-ausfuehrlich.json")).toStdString();
    QTemporaryDir work;
    const std::string png = QDir(work.path()).filePath(QStringLiteral("qr.png")).toStdString();
    struct Case {
        Words args;
        bool touches_nothing;
    } cases[] = {
        { { "rule", "version", "0.87" }, true },
        { { "rule", "version", "x" }, true }, // a failure prints its message and nothing else
        { { "parse", pdf }, true }, { { "identity", pdf }, true }, { { "report", pdf }, true },
        { { "check", pdf }, true }, { { "payload", pdf }, true }, { { "filename", pdf }, true },
        { { "caption", pdf }, true }, { { "validate-template", layout }, true },
        { { "arrange", layout, "--columns", "2" }, true },
        { { "qr", "https://" + HOST + "/sites/default/files/webform/bild.png", "--out", png }, true },
        { { "template", "4" }, false }, // draws text: a GUI application, whose warnings are dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        QTemporaryDir tmp, home;
        const CliRun run = cli(c.args,
            { { QStringLiteral("XDG_RUNTIME_DIR"), {} }, { QStringLiteral("XDG_DATA_HOME"), {} },
                { QStringLiteral("LOCALAPPDATA"), {} }, { QStringLiteral("TMPDIR"), tmp.path() },
                { QStringLiteral("HOME"), home.path() } });
        // "check" and "validate-template" say nothing when all is well
        EXPECT_FALSE(
            run.out.isEmpty() && run.err.isEmpty() && c.args[0] != "check" && c.args[0] != "validate-template");
        EXPECT_FALSE(run.err.contains(QStringLiteral("QStandardPaths"))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << run.err.toStdString();
        if (run.exit_code == 0) {
            EXPECT_EQ(run.err, QString());
        }
        EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        if (c.touches_nothing) {
            EXPECT_EQ(
                QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        }
    }
}

// The reader through the tool: every producer form of a report gives the same record.
TEST(CliParse, EveryProducerFormGivesTheSameRecord)
{
    for (const char* file : { "Sportwinner-Spielbericht.pdf", "Sportwinner_6erMannschaft.pdf", "umlaute.pdf" }) {
        const auto path = [](const std::string& name) {
            return test::data_path(QStringLiteral("reports/") + QString::fromStdString(name)).toStdString();
        };
        const CliRun qt = cli({ "parse", path(file) });
        ASSERT_EQ(qt.exit_code, 0) << qt.err.toStdString();
        EXPECT_TRUE(qt.out.contains(QStringLiteral("\"home_sets\"")));
        for (const char* producer : { "plain/", "winansi/", "truetype/" }) {
            SCOPED_TRACE(std::string(producer) + file);
            const CliRun run = cli({ "parse", path(std::string(producer) + file) });
            EXPECT_EQ(run.exit_code, 0);
            EXPECT_EQ(run.err, QString());
            // the record names its source file, which is the same name in every form
            EXPECT_EQ(run.out, qt.out);
        }
    }
}

// Every command that reads a JSON file (a record, settings, a template) refuses a broken one with
// one German message naming it, changes nothing and prints nothing else.
TEST(CliBrokenFiles, EveryJsonReaderGivesOneMessage)
{
    const std::string pdf = test::data_path(QStringLiteral("reports/Sportwinner-Spielbericht.pdf")).toStdString();
    for (const test::BrokenFile& c : test::broken_json_files()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        const QString path = QDir(work.path()).filePath(QStringLiteral("kaputt.json"));
        test::write_file(path, c.text);
        const std::string file = path.toStdString();
        const std::string out = QDir(work.path()).filePath(QStringLiteral("aus")).toStdString();
        const Words commands[] = {
            { "parse", file },
            { "check", file },
            { "payload", file },
            { "identity", file },
            { "caption", file },
            { "filename", file },
            { "caption", pdf, "--settings", file },
            { "render", pdf, "--settings", file, "--out", out },
            { "prepare", pdf, "--settings", file, "--out", out },
            { "validate-template", file },
            { "arrange", file, "--columns", "2" },
        };
        for (const Words& command : commands) {
            SCOPED_TRACE(joined(command));
            const CliRun run = cli(command);
            EXPECT_NE(run.exit_code, 0);
            EXPECT_EQ(run.out, QString());
            EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QStringLiteral("„") + path + QStringLiteral("“"))) << run.err.toStdString();
            EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
            EXPECT_EQ(test::read_file(path), c.text);
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(out)));
        }
    }
}

// Settings of a hand edit: a value of the wrong type reads as its default, as in the program.
TEST(CliBrokenFiles, SettingsOfTheWrongTypeAreReadAsTheProgramReadsThem)
{
    const std::string pdf = test::data_path(QStringLiteral("reports/Sportwinner-Spielbericht.pdf")).toStdString();
    QTemporaryDir work;
    const QString path = QDir(work.path()).filePath(QStringLiteral("settings.json"));
    struct Case {
        QByteArray text;
        QString starts;
    } cases[] = {
        { QByteArrayLiteral("{\"social\": {\"sender\": 3}}"), QStringLiteral("3 | ") },
        { QByteArrayLiteral("{\"social\": {\"sender\": null}}"), QStringLiteral(" | ") },
        // no design stored: the report's home team
        { QByteArrayLiteral("{\"social\": \"kaputt\"}"), QStringLiteral("SKC Musterstadt | ") },
        { QByteArrayLiteral("{\"social\": [1]}"), QStringLiteral("SKC Musterstadt | ") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        test::write_file(path, c.text);
        const CliRun run = cli({ "caption", pdf, "--settings", path.toStdString() });
        EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(c.starts)) << run.out.toStdString();
        EXPECT_EQ(test::read_file(path), c.text);
    }
}

} // namespace
} // namespace tarvo
