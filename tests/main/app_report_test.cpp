/*
 * Checks which report text a loaded match ends up with: text generated at load time, an empty area
 * when generation fails, or text taken over from the editorial window. The tests feed a parsed or
 * deliberately damaged record to the main window through take_record(), then compare the status
 * label, the report text and the log of scripted dialogs. The editorial window opens only once a
 * loaded match passes the check.
 */
#include "app_fixture.h"

#include "editorial/editorial.h"
#include "editorial/editorial_window.h"
#include "reports/parser.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <QLabel>

namespace tarvo::test {
namespace {

// Goes through collect() rather than the widget, so it sees the text as the record carries it; the
// caller therefore compares with a trimmed string.
QString area_text(app::App& app)
{
    return app.collect().report;
}

TEST_F(AppTest, LoadPrefillsTheNormalReportWhenThePdfHasNone)
{
    const reports::MatchRecord record
        = reports::parse(data_path(QStringLiteral("reports/Sportwinner_6erMannschaft.pdf")));
    // A report found in the PDF could fill the area by itself, and the test would prove nothing.
    ASSERT_TRUE(record.report.isEmpty());
    m_app->take_record(record);
    editorial::GenerateOptions options;
    options.duration = record.duration_minutes;
    const QString expected = editorial::generate(record, QStringLiteral("Normal"), options);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(area_text(*m_app), expected.trimmed());
    EXPECT_EQ(m_app->status()->text(),
        QStringLiteral("Plausibilitätsprüfung bestanden. Bitte Namen, Liga und Datum kontrollieren."));
}

TEST_F(AppTest, AFailedGenerationStaysVisibleBelowTheCheckResult)
{
    reports::MatchRecord record = reports::parse(data_path(QStringLiteral("reports/Sportwinner_6erMannschaft.pdf")));
    record.league.clear(); // the report text needs a plausible match
    m_app->take_record(record);
    EXPECT_TRUE(area_text(*m_app).isEmpty());
    const QStringList lines = m_app->status()->text().split(QLatin1Char('\n'));
    // The check result comes first and the failed generation second; the size is asserted before
    // the list is indexed.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Liga auswählen."));
    EXPECT_TRUE(
        lines[1].startsWith(QStringLiteral("Automatischer Bericht konnte nicht erstellt werden: Liga auswählen.")))
        << lines[1].toStdString();
    // a later check shows its own result only
    m_app->check(false);
    EXPECT_EQ(m_app->status()->text(), QStringLiteral("Liga auswählen."));
}

TEST_F(AppTest, EditorialButtonOpensTheWindowOnlyForAPassingMatch)
{
    reports::MatchRecord record = reports::parse(data_path(QStringLiteral("reports/Sportwinner_6erMannschaft.pdf")));
    record.league.clear();
    m_app->take_record(record);
    QTest::mouseClick(find<QPushButton>(QStringLiteral("editorial_button")), Qt::LeftButton);
    EXPECT_TRUE(m_app->findChildren<editorial::EditorialWindow*>().isEmpty());
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_EQ(m_dialogs.asked().front().title, QStringLiteral("Bitte korrigieren"));
}

TEST_F(AppTest, AppliedEditorialTextReplacesTheReportArea)
{
    m_app->take_record(reports::parse(data_path(QStringLiteral("reports/Sportwinner_6erMannschaft.pdf"))));
    QTest::mouseClick(find<QPushButton>(QStringLiteral("editorial_button")), Qt::LeftButton);
    const auto windows = m_app->findChildren<editorial::EditorialWindow*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows.front()->isModal() || windows.front()->windowModality() == Qt::ApplicationModal);
    windows.front()->set_level(QStringLiteral("Klein"));
    ASSERT_TRUE(windows.front()->create_report());
    // Read before apply(), so the comparison does not depend on the window's state afterwards.
    const QString text = windows.front()->preview_text();
    windows.front()->apply();
    EXPECT_EQ(m_app->report()->toPlainText(), text);
    EXPECT_EQ(m_app->status()->text(), editorial::EditorialWindow::APPLIED_STATUS);
}

TEST_F(AppTest, EditorialDoesNothingBeforeALoad)
{
    // Without a match the call returns null silently, whereas a loaded match that fails the check
    // brings up a dialog.
    EXPECT_EQ(m_app->open_editorial(), nullptr);
    EXPECT_TRUE(m_dialogs.asked().empty());
}

} // namespace
} // namespace tarvo::test
