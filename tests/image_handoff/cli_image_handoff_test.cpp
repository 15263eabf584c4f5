/*
 * Runs the command-line program with argument lists and checks exit code, standard output and
 * error text together. A success gives code 0 and prints its result or writes a file; the refused
 * inputs here give code 2 and a German message. Picture and QR results are read back from disk,
 * and the QR file is also compared with what the library function draws for the same address.
 * Records, settings and results live in a temporary folder that goes away with its test.
 */
#include "core/build_config.h"
#include "image_handoff/qr_code.h"
#include "qr_decode.h"
#include "test_support.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "print_qstring.h"

namespace tarvo::image_handoff {
namespace {

using CliRun = test::TextResult;

CliRun cli(const QStringList& args)
{
    // TARVO_CLI_PATH has to be a string literal set by the build, since QStringLiteral accepts
    // nothing else.
    return test::run_text(QStringLiteral(TARVO_CLI_PATH), args);
}

const QString SAMPLE = QStringLiteral("reports/Sportwinner_6erMannschaft.pdf");

TEST(ImageHandoffCli, RuleCheckedUrlPrintsTheAddressOrTheMessage)
{
    const QString good = QStringLiteral("https://www.") + QString::fromUtf8(SITE_HOST)
        + QStringLiteral("/sites/default/files/webform/ticker/bild.png");
    const CliRun ok = cli({ QStringLiteral("rule"), QStringLiteral("checked-url"), good });
    EXPECT_EQ(ok.exit_code, 0);
    EXPECT_EQ(ok.out, good + QLatin1Char('\n'));
    EXPECT_EQ(ok.err, QString());

    // The port makes the first address invalid although host and path fit. The second looks like
    // an option, yet it has to be treated as the address and refused with the same message.
    for (const QString& bad : { QStringLiteral("https://") + QString::fromUtf8(SITE_HOST)
                 + QStringLiteral(":8443/sites/default/files/webform/x.png"),
             QStringLiteral("--out") }) {
        SCOPED_TRACE(bad.toStdString());
        const CliRun refused = cli({ QStringLiteral("rule"), QStringLiteral("checked-url"), bad });
        EXPECT_EQ(refused.exit_code, 2);
        EXPECT_EQ(refused.out, QString());
        EXPECT_EQ(refused.err, QStringLiteral("Keine gültige TARVO-Bildadresse.\n"));
    }
}

TEST(ImageHandoffCli, FilenameOfAReportOrARecord)
{
    const CliRun pdf = cli({ QStringLiteral("filename"), test::data_path(SAMPLE) });
    ASSERT_EQ(pdf.exit_code, 0) << pdf.err.toStdString();
    EXPECT_TRUE(pdf.out.endsWith(QStringLiteral(".png\n"))) << pdf.out.toStdString();

    QTemporaryDir tmp;
    const QString record = tmp.filePath(QStringLiteral("spiel.json"));
    // March 2025 lies in season 2425, "07" loses its zero, and "SKC Franken Arlenau 2" shrinks to
    // Franken2.
    test::write_file(record,
        R"({"date": "14.03.2025", "league": "Bezirksliga Ofr. Männer", "day": "07",
            "home": "SKC Franken Arlenau 2", "away": "ESV Ostwinkel"})");
    const CliRun json = cli({ QStringLiteral("filename"), record });
    EXPECT_EQ(json.exit_code, 0) << json.err.toStdString();
    EXPECT_EQ(json.out, QStringLiteral("2425_Bezirksliga_7_Franken2-Ostwinkel.png\n"));

    // The date stays valid here, so the refusal comes from the matchday word alone.
    test::write_file(record, R"({"date": "14.03.2025", "day": "sieben"})");
    const CliRun bad = cli({ QStringLiteral("filename"), record });
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_EQ(bad.err, QStringLiteral("Datum oder Spieltag ungültig.\n"));
}

TEST(ImageHandoffCli, PrepareWritesThePictureWithTheStoredDesign)
{
    QTemporaryDir tmp;
    const QString settings = tmp.filePath(QStringLiteral("settings.json"));
    test::write_file(settings, R"({"browser": "Edge", "social": {"background": "#204060"}})");
    const CliRun r = cli({ QStringLiteral("prepare"), test::data_path(SAMPLE), QStringLiteral("--settings"), settings,
        QStringLiteral("--out"), tmp.filePath(QStringLiteral("uploads")) });
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    // The printed path ends in a newline, which would otherwise become part of the file name.
    const QString path = r.out.trimmed();
    // The slash at the end of the prefix keeps a sibling such as "uploads2" from matching.
    EXPECT_TRUE(path.startsWith(tmp.filePath(QStringLiteral("uploads/")))) << path.toStdString();
    const QImage picture(path);
    EXPECT_EQ(picture.size(), QSize(1080, 1920));
    EXPECT_LT(QFileInfo(path).size(), 2'000'000);

    const CliRun no_out = cli({ QStringLiteral("prepare"), test::data_path(SAMPLE) });
    EXPECT_EQ(no_out.exit_code, 2);
    EXPECT_EQ(no_out.err, QStringLiteral("Zielordner mit --out angeben.\n"));
}

TEST(ImageHandoffCli, QrWritesExactlyTheWindowsCode)
{
    QTemporaryDir tmp;
    const QString address = QStringLiteral("https://") + QString::fromUtf8(SITE_HOST)
        + QStringLiteral("/sites/default/files/webform/ticker/self-test.png");
    const QString file = tmp.filePath(QStringLiteral("code.png"));
    const CliRun r = cli({ QStringLiteral("qr"), address, QStringLiteral("--out"), file });
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    const QImage written(file);
    // QImage equality also compares the pixel format, and a PNG may load in another one than
    // qr_image uses, hence the conversion first.
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB888), qr_image(address));
    EXPECT_EQ(test::decode_qr(written), QStringList { address });

    const CliRun refused
        = cli({ QStringLiteral("qr"), QStringLiteral("https://anderer.example/sites/default/files/webform/x.png"),
            QStringLiteral("--out"), tmp.filePath(QStringLiteral("nein.png")) });
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(refused.err, QStringLiteral("Keine gültige TARVO-Bildadresse.\n"));
    // A refused address must not leave even an empty file behind.
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("nein.png"))));
}

} // namespace
} // namespace tarvo::image_handoff
