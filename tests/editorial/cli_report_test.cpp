/*
 * Runs the real command-line program as a separate process and checks its report command from
 * outside. Each test passes a file and options, then looks at the exit code and the two output
 * streams. A report goes to standard output with one final line break; a failure leaves that
 * stream empty, writes a German message to the error stream and exits with 1. Both a PDF and a
 * match record saved as JSON are accepted as input.
 */
#include "editorial/editorial.h"

#include "core/json_form.h"
#include "print_qstring.h"
#include "record_builder.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvo::editorial {
namespace {

struct CliRun {
    // Starts at -1, which is neither of the exit codes these tests expect.
    int exit_code = -1;
    QString out;
    QString err;
};

// Puts the report command before the given arguments and decodes both streams as UTF-8, so that
// umlauts can be compared as text.
CliRun cli(const QStringList& args)
{
    const tarvo::test::ProcessResult r
        = tarvo::test::run_process(QStringLiteral(TARVO_CLI_PATH), QStringList { QStringLiteral("report") } + args);
    return { r.exit_code, QString::fromUtf8(r.out), QString::fromUtf8(r.err) };
}

TEST(CliReport, PrintsTheTextOfAReportPdf)
{
    const QString pdf = tarvo::test::data_path(QStringLiteral("reports/Sportwinner_6erMannschaft.pdf"));
    // The best is given as position and side, counted from 1, so 1:home refers to the home player
    // of the first duel, F. Richter in the text below. Six lanes lead to the groups called
    // Startformation and Schlussformation.
    const CliRun run = cli({ pdf, QStringLiteral("--level"), QStringLiteral("Riesig"), QStringLiteral("--lanes"),
        QStringLiteral("6"), QStringLiteral("--best"), QStringLiteral("1:home") });
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("TSV Oberau setzte sich zu Hause gegen SG Kegelfreunde Unterdorf")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Startformation")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("F. Richter erzielte mit 536 Holz eine ausdrücklich bestätigte")));
    EXPECT_TRUE(run.out.endsWith(QStringLiteral(" Holz.\n")));
}

TEST(CliReport, ReadsAMatchRecordAsJson)
{
    QTemporaryDir dir;
    const reports::MatchRecord record = test::make_record(
        { test::even_duel("A. Eins", "B. Eins", 140, 130), test::even_duel("A. Zwei", "B. Zwei", 140, 130),
            test::even_duel("A. Drei", "B. Drei", 120, 130), test::even_duel("A. Vier", "B. Vier", 140, 130) });
    const QString path = dir.filePath(QStringLiteral("spiel.json"));
    // The record is written in the program's own JSON form, so the command has to restore it from
    // to_json's output without losing anything the report uses.
    tarvo::test::write_file(path, QByteArray::fromStdString(json_text(reports::to_json(record))));
    const CliRun run = cli({ path, QStringLiteral("--level"), QStringLiteral("Klein"), QStringLiteral("--duration"),
        QStringLiteral("215") });
    EXPECT_EQ(run.exit_code, 0);
    // The expectation comes from calling generate directly with the same values. The test
    // therefore checks that the command passes on record, level and duration, and does not depend
    // on the report's wording.
    EXPECT_EQ(run.out, generate(record, QStringLiteral("Klein"), { .duration = 215 }) + QLatin1Char('\n'));
    // The level OHNE prints nothing at all, not even the line break that otherwise ends a report.
    EXPECT_EQ(cli({ path, QStringLiteral("--level"), QStringLiteral("OHNE") }).out, QString());
}

TEST(CliReport, GermanMessageAndExitOne)
{
    const QString pdf = tarvo::test::data_path(QStringLiteral("reports/wechsel.pdf"));
    struct Case {
        QStringList args;
        const char* message;
    };
    // Words in place of numbers must give the same kind of message as numbers out of range: zwei
    // lanes is refused like 3 lanes. 2:home is well formed but names a substitution, whereas
    // 2:heim already fails on its form. The last case passes no file, so the command receives only
    // its own name.
    const Case cases[] = {
        { { pdf, QStringLiteral("--level"), QStringLiteral("Mittel") }, "Unbekannte Berichtslänge." },
        { { pdf, QStringLiteral("--lanes"), QStringLiteral("3") }, "Bahnanzahl muss 2, 4 oder 6 sein." },
        { { pdf, QStringLiteral("--lanes"), QStringLiteral("zwei") }, "Bahnanzahl muss 2, 4 oder 6 sein." },
        { { pdf, QStringLiteral("--best"), QStringLiteral("2:home") },
            "Persönliche Bestleistung bei Auswechslung bitte separat erläutern." },
        { { pdf, QStringLiteral("--best"), QStringLiteral("2:heim") },
            "Bestleistung als POSITION:home oder POSITION:away angeben, zum Beispiel 2:away." },
        { { pdf, QStringLiteral("--duration"), QStringLiteral("lang") }, "Spieldauer in ganzen Minuten angeben." },
        { { tarvo::test::data_path(QStringLiteral("reports/fuenf_starter.pdf")) },
            "Starterzahl passt nicht zum Formular." },
        { {}, "Genau eine Datei angeben." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.exit_code, 1);
        // A script that redirects the output must not get part of a report when the command fails.
        EXPECT_EQ(run.out, QString());
        // Only the end is compared, so the program may put text of its own before the message.
        EXPECT_TRUE(run.err.endsWith(QString::fromUtf8(c.message) + QLatin1Char('\n'))) << run.err.toStdString();
    }
}

} // namespace
} // namespace tarvo::editorial
