/*
 * Runs the command line tool as a separate process and checks its exit code, output and error
 * text. The steps of the one test build on each other: the template printed first is saved to a
 * file that later commands validate, arrange and use for regions. Refused input is expected to end
 * with exit code 1 and, where checked, a German message on the error stream.
 */
#include "layout/template_model.h"
#include "record_builder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tarvo;

namespace {

struct CliRun {
    int exit_code = -1;
    QByteArray out;
    QString err;
};

// The output stays as raw bytes for the JSON parser and for writing to a file unchanged. The error
// text is decoded as UTF-8 so that messages with umlauts can be compared.
CliRun cli(const QStringList& args)
{
    const test::ProcessResult r = test::run_process(QStringLiteral(TARVO_CLI), args);
    return { r.exit_code, r.out, QString::fromUtf8(r.err) };
}

TEST(LayoutCli, TemplateValidateArrangeRegions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CliRun legacy = cli({ QStringLiteral("template"), QStringLiteral("4"), QStringLiteral("--legacy") });
    // Stops the test here on failure, because this output is the input of the steps below.
    ASSERT_EQ(legacy.exit_code, 0) << legacy.err.toStdString();
    EXPECT_EQ(Json::parse(legacy.out.toStdString()), layout::legacy_default_template(4));

    const QString good = dir.filePath(QStringLiteral("gut.json"));
    test::write_file(good, legacy.out);
    const CliRun valid = cli({ QStringLiteral("validate-template"), good });
    EXPECT_EQ(valid.exit_code, 0);
    EXPECT_TRUE(valid.out.isEmpty());

    Json broken = layout::legacy_default_template(4);
    // Just one value is spoiled, 600 where 0 to 500 is allowed, so the message must name this
    // field.
    broken["block"]["gap"] = 600;
    const QString bad = dir.filePath(QStringLiteral("schlecht.json"));
    test::write_file(bad, QByteArray::fromStdString(broken.dump()));
    const CliRun invalid = cli({ QStringLiteral("validate-template"), bad });
    EXPECT_EQ(invalid.exit_code, 1);
    EXPECT_TRUE(invalid.err.contains(QStringLiteral("Duellblöcke: gap muss zwischen 0 und 500 liegen.")));

    const CliRun arranged = cli({ QStringLiteral("arrange"), good, QStringLiteral("--columns"), QStringLiteral("2") });
    ASSERT_EQ(arranged.exit_code, 0);
    EXPECT_DOUBLE_EQ(Json::parse(arranged.out.toStdString())["block"]["w"].get<double>(), 462);
    // The same template accepts two columns but not three.
    EXPECT_EQ(cli({ QStringLiteral("arrange"), good, QStringLiteral("--columns"), QStringLiteral("3") }).exit_code, 1);

    const QString record = dir.filePath(QStringLiteral("spiel.json"));
    test::write_file(record, QByteArray::fromStdString(reports::to_json(test::sample_match(4)).dump()));
    const CliRun regions = cli({ QStringLiteral("regions"), record, QStringLiteral("--mode"),
        QStringLiteral("Detailserie"), QStringLiteral("--format"), QStringLiteral("9:16 · 1080 × 1920"),
        QStringLiteral("--role"), QStringLiteral("duels"), QStringLiteral("--row-start"), QStringLiteral("2") });
    // The error text is attached so that a failed run explains itself; parsing its output would
    // only throw.
    ASSERT_EQ(regions.exit_code, 0) << regions.err.toStdString();
    const Json r = Json::parse(regions.out.toStdString());
    // No warnings are expected, yet the key must be there as an empty array.
    EXPECT_EQ(r["warnings"], Json::array());
    ASSERT_FALSE(r["regions"].empty());
    EXPECT_EQ(r["regions"][0][0], "backdrop");
    EXPECT_EQ(r["regions"][0][2], Json::array({ 750, 0, 1080, 1920 }));

    const CliRun shifted = cli({ QStringLiteral("regions"), record, QStringLiteral("--template"), good,
        QStringLiteral("--row-start"), QStringLiteral("1") });
    // Row start 1 is refused with the saved template, while the duel page above accepts row start
    // 2.
    EXPECT_EQ(shifted.exit_code, 1);
    EXPECT_TRUE(shifted.err.contains(QStringLiteral("Duellseite passt nicht zum Spielbericht.")));

    // the largest int as row start: the range check must not overflow
    const CliRun far = cli({ QStringLiteral("regions"), record, QStringLiteral("--template"), good,
        QStringLiteral("--row-start"), QStringLiteral("2147483647") });
    EXPECT_EQ(far.exit_code, 1);
    EXPECT_TRUE(far.err.contains(QStringLiteral("Duellseite passt nicht zum Spielbericht."))) << far.err.toStdString();
}

} // namespace
