#include "canvas/club_themes.h"
#include "record_builder.h"
#include "test_support.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvo::graphics {
namespace {

using CliRun = test::TextResult;

CliRun cli(const QStringList& args)
{
    return test::run_text(QStringLiteral(TARVO_CLI_PATH), args);
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_record = m_tmp.filePath(QStringLiteral("spiel.json"));
        test::write_file(m_record, QByteArray::fromStdString(json_text(reports::to_json(test::sample_match(6)))));
        m_settings = m_tmp.filePath(QStringLiteral("settings.json"));
        test::write_file(m_settings, R"({"browser": "edge", "social": {"sender": "ESV Ostwinkel"}})");
    }
    QTemporaryDir m_tmp;
    QString m_record;
    QString m_settings;
};

TEST_F(Cli, RenderWritesNumberedPages)
{
    const QString out = m_tmp.filePath(QStringLiteral("seiten"));
    const CliRun r = cli({ QStringLiteral("render"), m_record, QStringLiteral("--mode"), QStringLiteral("Detailserie"),
        QStringLiteral("--format"), canvas::FORMATS[0].name, QStringLiteral("--settings"), m_settings,
        QStringLiteral("--out"), out });
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name),
        QStringList({ QStringLiteral("01.png"), QStringLiteral("02.png"), QStringLiteral("03.png"),
            QStringLiteral("04.png") }));
    EXPECT_EQ(QImage(out + QStringLiteral("/04.png")).size(), QSize(1080, 1080));
}

TEST_F(Cli, CaptionUsesTheSettingsSender)
{
    const CliRun r = cli({ QStringLiteral("caption"), m_record, QStringLiteral("--settings"), m_settings });
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("ESV Ostwinkel | Bezirksoberliga Männer\n"))) << r.out.toStdString();
    const CliRun plain = cli({ QStringLiteral("caption"), m_record });
    // without a stored sender, the match's home team
    EXPECT_TRUE(plain.out.startsWith(test::sample_match(6).home + QStringLiteral(" | "))) << plain.out.toStdString();
}

TEST_F(Cli, ErrorsGoToStandardErrorWithExitOne)
{
    const CliRun r = cli({ QStringLiteral("render"), m_record, QStringLiteral("--mode"), QStringLiteral("kompakt"),
        QStringLiteral("--out"), m_tmp.filePath(QStringLiteral("x")) });
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Unbekannte Darstellung"))) << r.err.toStdString();
    EXPECT_FALSE(QDir(m_tmp.filePath(QStringLiteral("x"))).exists());
}

} // namespace
} // namespace tarvo::graphics
