/*
 * Checks core rules of the program: how JSON is written and parsed, how exceptions become messages
 * for the user, how text is folded for comparison and where the data folder lies. Text that cannot
 * be parsed has to leave parse_json as an InputError naming the source, so a caller can handle
 * truncation, depth and bad encoding in one place. Where a test runs a table of cases,
 * SCOPED_TRACE puts the case's name into the output of a failure. The tests share no state and
 * need no order among themselves.
 */
#include "core/data_folder.h"
#include "core/errors.h"
#include "core/json_form.h"
#include "core/text.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace tarvo;

TEST(JsonForm, WritesTwoBlankIndentUnescapedUmlautsInMapOrderWithoutFinalLineBreak)
{
    Json j;
    // The keys go in as zeta, alpha, empty, which is not alphabetical, so a Json type that sorted
    // its keys would fail the comparison below.
    j["zeta"] = "Männer – 6er";
    j["alpha"] = Json::array({ 1, 2 });
    j["empty"] = Json::object();
    const QByteArray text = json_file_text(j);
#ifdef _WIN32
    // json_file_text uses the platform's line break, so the expected bytes are put together from
    // nl.
    const QByteArray nl = "\r\n";
#else
    const QByteArray nl = "\n";
#endif
    const QByteArray expected = "{" + nl + "  \"zeta\": \"Männer – 6er\"," + nl + "  \"alpha\": [" + nl + "    1," + nl
        + "    2" + nl + "  ]," + nl + "  \"empty\": {}" + nl + "}";
    EXPECT_EQ(text, expected);
    // No byte order mark is written, although parse_json accepts one when reading.
    EXPECT_FALSE(text.startsWith("\xEF\xBB\xBF"));
}

TEST(JsonForm, ParseFailureNamesTheFile)
{
    try {
        parse_json("{\"a\": ", QStringLiteral("settings.json"));
        // FAIL() returns from the test at once, which is enough here because there is only one
        // input.
        FAIL() << "no error";
    } catch (const InputError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("„settings.json“"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("nicht verändert"))) << e.what();
    }
}

// Each kind of bad text must give the same opening sentence with the file name, followed by its
// own reason. Positions in the message count from 1: the truncated text has 11 characters, so the
// error is reported at 12, one past its end, and empty text fails at 1. The case with rows has
// balanced brackets and a further key after them, so only its depth of 1 + 65 levels can be the
// reason for refusing it.
TEST(JsonForm, EveryFailureOfTheTextIsOneInputError)
{
    struct Case {
        const char* what;
        QByteArray text;
        const char* says;
    } cases[] = {
        { "truncated", QByteArrayLiteral("{\"a\": [1, 2"), "(Zeichen 12)" },
        { "empty", QByteArray(), "(Zeichen 1)" },
        { "number too large", QByteArrayLiteral("{\"a\": 1e400}"), "Zahl zu groß" },
        { "negative number too large", QByteArrayLiteral("[-1e999]"), "Zahl zu groß" },
        { "deep", QByteArray(100000, '['), "mehr als 64 Ebenen" },
        { "deep objects then keys",
            QByteArrayLiteral("{\"rows\": ") + QByteArray(65, '[') + QByteArray(65, ']')
                + QByteArrayLiteral(", \"a\": 1}"),
            "mehr als 64 Ebenen" },
        { "invalid UTF-8", QByteArrayLiteral("[\"\xFF\"]"), "kein gültiges JSON" },
        { "two values", QByteArrayLiteral("{} {}"), "kein gültiges JSON" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parse_json(c.text, QStringLiteral("datei.json"));
            // ADD_FAILURE() records the failure and lets the loop go on to the remaining cases;
            // FAIL() would leave the test here.
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("„datei.json“ enthält kein gültiges JSON"))) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.what();
        }
    }
}

TEST(JsonForm, SixtyFourLevelsAreRead)
{
    // The limit is inclusive: exactly JSON_DEPTH_LIMIT nested arrays are read, and the one extra
    // pair of brackets on the next check is refused.
    const QByteArray deepest = QByteArray(JSON_DEPTH_LIMIT, '[') + QByteArray(JSON_DEPTH_LIMIT, ']');
    EXPECT_TRUE(parse_json(deepest, QStringLiteral("t")).is_array());
    EXPECT_THROW(parse_json("[" + deepest + "]", QStringLiteral("t")), InputError);
    // A leading UTF-8 byte order mark is skipped and does not count as bad JSON.
    EXPECT_EQ(parse_json("\xEF\xBB\xBF{\"a\": 1}", QStringLiteral("t")), Json({ { "a", 1 } }));
}

TEST(UserMessage, OwnErrorsGiveTheirMessageOthersTheUnexpectedFailure)
{
    EXPECT_EQ(
        user_message(InputError(QStringLiteral("Bitte Liga auswählen."))), QStringLiteral("Bitte Liga auswählen."));
    EXPECT_EQ(user_message(LoginError(QStringLiteral("Anmeldung fehlgeschlagen."))),
        QStringLiteral("Anmeldung fehlgeschlagen."));
    // A PlatformError carries two texts, and its message joins them with the system's text in
    // parentheses.
    EXPECT_EQ(user_message(PlatformError(QStringLiteral("Nicht gespeichert."), QStringLiteral("Zugriff verweigert"))),
        QStringLiteral("Nicht gespeichert. (Zugriff verweigert)"));
    // A foreign exception gets a general German opening, but its what() text stays at the end so
    // that the cause can still be reported.
    const QString other = user_message(std::out_of_range("map::at"));
    EXPECT_TRUE(other.startsWith(QStringLiteral("Unerwarteter Fehler"))) << other.toStdString();
    EXPECT_TRUE(other.endsWith(QStringLiteral(" (map::at)"))) << other.toStdString();
    // Asking a number for a string makes the JSON library throw its own exception type, which must
    // be treated like other foreign exceptions.
    try {
        (void)Json(5).get<std::string>();
    } catch (const std::exception& e) {
        EXPECT_TRUE(user_message(e).startsWith(QStringLiteral("Unerwarteter Fehler"))) << e.what();
    }
}

TEST(JsonForm, KeepsUnknownKeysAndOrderThroughARoundTrip)
{
    // Both levels have their keys in reverse alphabetical order. The line breaks are plain \n on
    // every platform, because json_text, unlike json_file_text, does not adapt them.
    const QByteArray text = "{\n  \"b\": 1,\n  \"a\": {\n    \"y\": true,\n    \"x\": null\n  }\n}";
    EXPECT_EQ(QByteArray::fromStdString(json_text(parse_json(text, QStringLiteral("t")))), text);
}

TEST(CaseFolding, FoldsFullyLikeUnicode)
{
    // Full folding may change the length of a text: ß becomes ss and the single character ﬁ
    // becomes the two letters fi. A comparison by character pairs would miss both. ß never becomes
    // sz, hence the last case.
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        { "Straße", "STRASSE", true },
        { "bezirksliga a männer", "Bezirksliga A MÄNNER", true },
        { "ﬁn", "FIN", true },
        { "Straße", "Strasze", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(case_folded(QString::fromUtf8(c.a)) == case_folded(QString::fromUtf8(c.b)), c.same);
    }
}

TEST(DataFolder, LocalAppDataElseTheUsersDataFolder)
{
    struct Case {
        const char* name;
        // The three values stand in the order LOCALAPPDATA, XDG_DATA_HOME, home folder. Passing
        // them in keeps the cases independent of the machine's real environment.
        DataFolderEnvironment env;
        QString folder;
    } cases[] = {
        { "LOCALAPPDATA wins",
            { QStringLiteral("/x/AppData/Local"), QStringLiteral("/x/data"), QStringLiteral("/home/u") },
            QStringLiteral("/x/AppData/Local/TARVO-Spielbericht") },
#ifdef _WIN32
        // Windows always has LOCALAPPDATA; without it the home folder holds the data
        { "no LOCALAPPDATA: the home folder", { {}, QStringLiteral("/x/data"), QStringLiteral("/home/u") },
            QStringLiteral("/home/u/TARVO-Spielbericht") },
#else
        { "XDG_DATA_HOME", { {}, QStringLiteral("/x/data"), QStringLiteral("/home/u") },
            QStringLiteral("/x/data/TARVO-Spielbericht") },
        { "neither: ~/.local/share", { {}, {}, QStringLiteral("/home/u") },
            QStringLiteral("/home/u/.local/share/TARVO-Spielbericht") },
        { "a relative XDG_DATA_HOME counts as unset", { {}, QStringLiteral("data"), QStringLiteral("/home/u") },
            QStringLiteral("/home/u/.local/share/TARVO-Spielbericht") },
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(data_folder_for(c.env), c.folder);
    }
    // DATA() depends on the machine running the test, so only the last part of the path can be
    // checked.
    EXPECT_TRUE(DATA().endsWith(QStringLiteral("TARVO-Spielbericht")));
}

TEST(Errors, KindsCarryTheirGermanMessage)
{
    try {
        // Throwing a LoginError and catching an OperationError shows that the message survives
        // handling through the more general type.
        throw LoginError(QStringLiteral("Anmeldung fehlgeschlagen."));
    } catch (const OperationError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Anmeldung fehlgeschlagen."));
    }
    const PlatformError p(QStringLiteral("Datei fehlt."), QStringLiteral("No such file"));
    EXPECT_EQ(p.message(), QStringLiteral("Datei fehlt. (No such file)"));
    // The system's text also stays available on its own, not just inside the joined message.
    EXPECT_EQ(p.system_text(), QStringLiteral("No such file"));
}
