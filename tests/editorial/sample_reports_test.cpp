#include "editorial/editorial.h"

#include "print_qstring.h"
#include "reports/parser.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvo::editorial {
namespace {

// Reviewed texts: tests/editorial/expected/<sample>.<level>.txt; a mismatch leaves the new text in a fresh
// temporary folder for review.
QString expected_path(const QString& sample, const QString& level)
{
    return QStringLiteral(EDITORIAL_EXPECTED) + QLatin1Char('/') + sample + QLatin1Char('.') + level
        + QStringLiteral(".txt");
}

void keep_for_review(const QString& sample, const QString& level, const QString& text)
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/editorial-review-XXXXXX"));
    dir.setAutoRemove(false);
    QFile f(dir.path() + QLatin1Char('/') + sample + QLatin1Char('.') + level + QStringLiteral(".txt"));
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toUtf8());
    ADD_FAILURE() << "new text kept in " << f.fileName().toStdString();
}

class SampleReport : public testing::TestWithParam<const char*> { };

TEST_P(SampleReport, EveryLevelMatchesTheReviewedText)
{
    const QString file = QString::fromUtf8(GetParam());
    const reports::MatchRecord record = reports::parse(tarvo::test::data_path(QStringLiteral("reports/") + file));
    const QString sample = file.section(QLatin1Char('.'), 0, 0).replace(QLatin1Char(' '), QLatin1Char('_'));
    for (const QString& level : LEVELS) {
        SCOPED_TRACE(level.toStdString());
        // the main window's call: the record's duration, no lane count, no personal bests
        const QString text = generate(record, level, { .duration = record.duration_minutes });
        QFile f(expected_path(sample, level));
        if (!f.open(QIODevice::ReadOnly)) {
            keep_for_review(sample, level, text);
            continue;
        }
        const QString expected = QString::fromUtf8(f.readAll());
        EXPECT_EQ(text, expected);
        if (text != expected)
            keep_for_review(sample, level, text);
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleReport,
    testing::Values("Sportwinner_6erMannschaft.pdf", "frauen_4er.pdf", "wechsel.pdf", "bonus_12.pdf",
        "unentschieden.pdf", "umlaute.pdf", "Jugend U19.pdf"));

} // namespace
} // namespace tarvo::editorial
