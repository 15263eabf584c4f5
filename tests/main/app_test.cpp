// The main window's form: check, load, form change, heights, collect and submission.
#include "app_fixture.h"

#include "main/match_form.h"
#include "ui/keyboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace tarvo::test {
namespace {

// Status of a window without a match and with automatic sending off. Tests compare against it to
// show that an action left the status line alone.
const QString FIRST_STATUS = QStringLiteral("PDF auswählen. Automatisches Absenden ist ausgeschaltet.");
// First line of the status after a passing check. Further lines can follow it, so a comparison
// with the whole text also demands that there are none.
const QString PASSED = QStringLiteral("Plausibilitätsprüfung bestanden. Bitte Namen, Liga und Datum kontrollieren.");

TEST_F(AppTest, LayoutTextsAsTheUserSeesThem)
{
    EXPECT_EQ(m_app->windowTitle(), QStringLiteral("TARVO · Spielberichtsübergabe – v0.87"));
    EXPECT_EQ(m_app->size(), QSize(1160, 820));
    EXPECT_EQ(m_app->minimumSize(), QSize(1080, 780));
    EXPECT_EQ(find<QLabel>(QStringLiteral("source"))->text(), QStringLiteral("Noch keine PDF geladen"));
    EXPECT_EQ(m_app->status()->text(), FIRST_STATUS);
    EXPECT_TRUE(find<QLabel>(QStringLiteral("heading"))->font().bold());
    EXPECT_EQ(find<QLabel>(QStringLiteral("heading"))->font().pointSize(), 20);
    // the graphics wait for a passing check; settings, history and pictures are there from the start
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("social_button"))->isEnabled());
    for (const char* name : { "settings_button", "history_button", "qr_button" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(find<QPushButton>(QString::fromLatin1(name))->isEnabled());
    }
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("load_button"))->isEnabled());
}

TEST_F(AppTest, BeforeTheFirstReportTheFormAreaSaysWhereToStart)
{
    auto* hint = find<QLabel>(QStringLiteral("drop_hint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), QStringLiteral("Spielbericht-PDF hierher ziehen oder „PDF auswählen …“ klicken"));
    // Loading a match removes the hint from the object tree; a label that was merely hidden would
    // still be found here.
    m_app->take_record(sample_record(4));
    EXPECT_EQ(m_app->findChild<QLabel*>(QStringLiteral("drop_hint")), nullptr);
}

TEST_F(AppTest, TheGuideButtonNamesItsKey)
{
    auto* guide = find<QPushButton>(QStringLiteral("guide_button"));
    EXPECT_EQ(ui::plain_text(guide->text()), QStringLiteral("Anleitung"));
    EXPECT_TRUE(guide->toolTip().contains(QStringLiteral("F1")));
}

TEST_F(AppTest, TheStartLineSaysWhetherSendingIsAutomatic)
{
    store::Settings settings;
    settings.set_automatic(true);
    // The start line depends on the settings given to the constructor, so the test builds a second
    // window instead of changing the settings of m_app.
    app::App automatic(m_dialogs, settings, m_data.path());
    EXPECT_EQ(automatic.status()->text(), QStringLiteral("PDF auswählen. Automatisches Absenden ist eingeschaltet."));
}

TEST_F(AppTest, ThePdfDialogOpensInTheFolderOfTheLastPdf)
{
    // On Linux QStandardPaths takes the user's folders from HOME and XDG_CONFIG_HOME. Pointing
    // both into an empty folder keeps the result independent of the account that runs the test.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    // Opens the file dialog and cancels it with an empty answer, so nothing is loaded and only the
    // offered folder is seen. Earlier requests are cleared first, which makes entry 0 the dialog
    // of this call.
    const auto start = [this] {
        m_dialogs.clear_asked();
        m_dialogs.answer_file(QString());
        m_app->load();
        return m_dialogs.asked().at(0).start_folder;
    };
    EXPECT_EQ(start(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)); // no Downloads
    // Once Downloads exists it is preferred to Documents, which served only as the fallback above.
    QDir(home.path()).mkpath(QStringLiteral("Downloads"));
    EXPECT_EQ(start(), QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    // A successful load makes the folder of that PDF the next start folder, ahead of Downloads.
    ASSERT_TRUE(m_app->load_file(data_path(QStringLiteral("reports/frauen_4er.pdf"))));
    EXPECT_EQ(start(), QFileInfo(data_path(QStringLiteral("reports/frauen_4er.pdf"))).absolutePath());
}

TEST_F(AppTest, TheFolderOfTheLastPdfIsKeptForTheNextStart)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QDir(home.path()).mkpath(QStringLiteral("Downloads"));
    const QString settings_path = m_data.filePath(QStringLiteral("settings.json"));
    // The keys are not in alphabetical order, one has an umlaut and one holds an array. A rewrite
    // that sorted the keys, escaped the text or changed the indentation would show up in the
    // comparison below.
    const QByteArray before = "{\n  \"später\": [\n    1\n  ],\n  \"browser\": \"Firefox\",\n  \"auto\": false\n}";
    write_file(settings_path, before);
    QTemporaryDir reports;
    const QString pdf = reports.filePath(QStringLiteral("bericht.pdf"));
    // The sample is copied because its folder is deleted later in the test.
    ASSERT_TRUE(QFile::copy(data_path(QStringLiteral("reports/frauen_4er.pdf")), pdf));

    // Plays a restart: the new window gets its settings from the disk, so a remembered folder can
    // only come from settings.json.
    const auto start_after_restart = [this] {
        app::App restarted(m_dialogs, store::Settings::read(m_data.path()), m_data.path());
        m_dialogs.clear_asked();
        m_dialogs.answer_file(QString());
        restarted.load();
        return m_dialogs.asked().at(0).start_folder;
    };
    {
        // The inner scope ends this window before the file is compared, and the folder it holds in
        // memory ends with it.
        app::App first(m_dialogs, store::Settings::read(m_data.path()), m_data.path());
        ASSERT_TRUE(first.load_file(pdf));
    }
    // the other keys keep every byte; the folder joins the map at its end
    QByteArray after = before;
    // The text ends in a line break and a brace, two bytes, so size() - 2 is the place right after
    // "false". The new member goes in there with its own leading comma, and dump() adds the quotes
    // and escapes to the path.
    after.insert(after.size() - 2, ",\n  \"pdf_folder\": " + Json(QFileInfo(pdf).absolutePath().toStdString()).dump());
    // Line ends are made equal first, so the byte comparison also holds where the file has CRLF.
    EXPECT_EQ(read_file(settings_path).replace("\r\n", "\n"), after);
    EXPECT_EQ(start_after_restart(), QFileInfo(pdf).absolutePath());

    // a folder that is gone: where the dialog opens without one
    ASSERT_TRUE(reports.remove());
    EXPECT_EQ(start_after_restart(), QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

TEST_F(AppTest, AFolderThatCannotBeStoredStillLoadsTheReport)
{
    // a folder where the data folder should be: settings.json cannot be written there
    const QString blocked = m_data.filePath(QStringLiteral("Daten"));
    // A plain file takes the place of the data folder, so no settings.json can be created below
    // it.
    write_file(blocked, QByteArrayLiteral("keine Ordner"));
    app::App window(m_dialogs, store::Settings(), blocked);
    const QString pdf = data_path(QStringLiteral("reports/frauen_4er.pdf"));
    ASSERT_TRUE(window.load_file(pdf));
    EXPECT_TRUE(window.current().has_value());
    // The load itself succeeded, so the failed write is told in the status line and raises no box.
    // The match is there and can be edited as usual.
    EXPECT_TRUE(window.status()->text().contains(QStringLiteral("Der Ordner der PDF wurde nicht gespeichert: ")))
        << window.status()->text().toStdString();
    EXPECT_TRUE(m_dialogs.asked().empty());
    EXPECT_EQ(window.pdf_start_folder(), QFileInfo(pdf).absolutePath()); // remembered for this run
}

TEST_F(AppTest, CheckBeforeAnyLoadChangesNothing)
{
    QTest::mouseClick(find<QPushButton>(QStringLiteral("check_button")), Qt::LeftButton);
    // The click and the direct call both have to stay silent. With a loaded match that fails,
    // check(true) raises a warning box; without a match it returns false and leaves the status as
    // it was.
    EXPECT_FALSE(m_app->check(true));
    EXPECT_EQ(m_app->status()->text(), FIRST_STATUS);
    EXPECT_TRUE(m_dialogs.asked().empty());
    // The report area exists only after a match was taken, so report() is null until then.
    EXPECT_EQ(m_app->report(), nullptr);
}

TEST_F(AppTest, CancelledFileDialogDoesNothing)
{
    // An empty path is what a cancelled file dialog returns.
    m_dialogs.answer_file(QString());
    QTest::mouseClick(find<QPushButton>(QStringLiteral("load_button")), Qt::LeftButton);
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_EQ(m_dialogs.asked()[0].kind, QStringLiteral("open_file"));
    // For a file dialog the recorded text is the file filter.
    EXPECT_EQ(m_dialogs.asked()[0].text, QStringLiteral("PDF-Spielbericht (*.pdf)"));
    EXPECT_FALSE(m_app->current().has_value());
    EXPECT_EQ(m_app->status()->text(), FIRST_STATUS);
}

TEST_F(AppTest, LoadedRecordFillsEveryField)
{
    const reports::MatchRecord record = sample_record(6);
    m_app->take_record(record);
    EXPECT_EQ(find<QLabel>(QStringLiteral("source"))->text(), record.source);
    EXPECT_EQ(choice(QStringLiteral("form"))->currentText(), record.form);
    EXPECT_EQ(choice(QStringLiteral("league"))->currentText(), record.league);
    // The box offers all known forms, not only the one of the loaded record, so the user can
    // correct a wrong one.
    EXPECT_EQ(choice(QStringLiteral("form"))->count(), reports::FORMS.size());
    EXPECT_EQ(field(QStringLiteral("home"))->text(), record.home);
    // Field names count rows from 1 while the record counts from 0, so row6_away belongs to
    // rows[5]. A record with six rows makes no seventh row of fields.
    EXPECT_EQ(field(QStringLiteral("row6_away"))->text(), record.rows[5].away);
    EXPECT_EQ(field(QStringLiteral("row6_sp"))->text(), record.rows[5].sp);
    EXPECT_EQ(m_app->findChild<QLineEdit*>(QStringLiteral("row7_home")), nullptr);
    EXPECT_EQ(field(QStringLiteral("substitutes"))->text(), QString());
    EXPECT_FALSE(m_app->send_report()->isChecked());
    // the built record has no per-set statistics, so only the check's line is asserted here
    EXPECT_EQ(m_app->status()->text().section(QLatin1Char('\n'), 0, 0), PASSED);
    EXPECT_TRUE(m_dialogs.asked().empty());
}

// A file that is no report, built in the test's own folder.
QString broken_pdf(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("kaputt.pdf"));
    // The bytes begin like a PDF but no document follows, so the load fails while reading the
    // content and not because of the file's name.
    write_file(path, QByteArrayLiteral("%PDF-1.4\nkein Spielbericht\n"));
    return path;
}

TEST_F(AppTest, FailedLoadKeepsTheOldMatchEditable)
{
    m_app->take_record(sample_record(4));
    // Typed keys go in at the cursor, so it is moved to the end first; the expected name ends in "
    // II". Key events take the same way as a user's typing.
    QTest::keyClick(field(QStringLiteral("home")), Qt::Key_End);
    QTest::keyClicks(field(QStringLiteral("home")), QStringLiteral(" II"));
    m_dialogs.answer_file(broken_pdf(m_data));
    QTest::mouseClick(find<QPushButton>(QStringLiteral("load_button")), Qt::LeftButton);

    const auto errors = m_dialogs.asked(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, QStringLiteral("PDF nicht erkannt"));
    EXPECT_FALSE(errors[0].text.isEmpty());
    // current() still holds the old record as it was read. The typed " II" lives only in the
    // field, and collect() brings it into the copy it returns.
    EXPECT_EQ(m_app->current()->source, sample_record(4).source);
    QLineEdit* home = field(QStringLiteral("home"));
    EXPECT_EQ(home->text(), QStringLiteral("SKC Großmusterstadt II"));
    EXPECT_TRUE(home->isEnabled());
    EXPECT_FALSE(home->isReadOnly());
    EXPECT_EQ(m_app->collect().home, QStringLiteral("SKC Großmusterstadt II"));
    EXPECT_TRUE(m_app->check(false));
}

TEST_F(AppTest, DroppedFileLoadsLikeTheButton)
{
    m_app->take_record(sample_record(4));
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(broken_pdf(m_data)) });
    // a drop reaches the window that accepted the drag's entry
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_app.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_app.get(), &drop);
    // The unreadable file gives the same box as the button does, which shows that a drop runs into
    // the same load. The old match stays here too.
    const auto errors = m_dialogs.asked(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, QStringLiteral("PDF nicht erkannt"));
    EXPECT_EQ(m_app->current()->form, sample_record(4).form);
}

TEST_F(AppTest, DragOfAnythingButOnePdfIsRefused)
{
    // The suffix is compared without regard to case, and exactly one local file is allowed. The
    // test does not create these files, so the answer must follow from the addresses alone.
    struct Case {
        const char* name;
        QList<QUrl> urls;
        bool accepted;
    } cases[] = {
        { "pdf", { QUrl::fromLocalFile(QStringLiteral("/tmp/a.PDF")) }, true },
        { "text", { QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")) }, false },
        { "two",
            { QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.pdf")) },
            false },
        { "web", { QUrl(QStringLiteral("https://example.org/a.pdf")) }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData mime;
        mime.setUrls(c.urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Starting from refused, an accepted event can only be the work of the window's own
        // handler.
        enter.setAccepted(false);
        QCoreApplication::sendEvent(m_app.get(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted);
    }
}

TEST_F(AppTest, FormChangeEmptiesTheLeagueUntilOneIsChosen)
{
    m_app->take_record(sample_record(4));
    QComboBox* form = choice(QStringLiteral("form"));
    QComboBox* league = choice(QStringLiteral("league"));
    // The lookup gives a pointer, so it is checked before its name and leagues are used below.
    const reports::FormEntry* women = reports::find_form(QStringLiteral("Frauen – 4er"));
    ASSERT_NE(women, nullptr);
    form->setCurrentIndex(form->findText(women->name));

    // A league of the old form need not exist in the new one. Leaving the choice empty, rather
    // than taking the first entry, forces the user to decide; otherwise a wrong league could pass
    // the check unnoticed.
    EXPECT_EQ(league->currentText(), QString());
    QStringList offered;
    for (int i = 0; i < league->count(); ++i)
        offered.append(league->itemText(i));
    // The list holds just the leagues of the new form in their order. There is no blank entry, so
    // "nothing chosen" is a state of the box and not an item.
    EXPECT_EQ(offered, women->leagues);
    EXPECT_FALSE(m_app->check(true));
    // The status has one message per line, so the split finds the sentence as a whole line. The
    // box text only has to contain it.
    EXPECT_TRUE(m_app->status()->text().split(QLatin1Char('\n')).contains(QStringLiteral("Liga auswählen.")));
    const auto warnings = m_dialogs.asked(QStringLiteral("warning"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].title, QStringLiteral("Bitte korrigieren"));
    EXPECT_TRUE(warnings[0].text.contains(QStringLiteral("Liga auswählen.")));

    // Index 0 is already a real league because the list has no blank entry, so this choice is
    // enough to make the check pass.
    league->setCurrentIndex(0);
    EXPECT_TRUE(m_app->check(true));
    EXPECT_EQ(m_app->status()->text(), PASSED);
    EXPECT_EQ(m_app->collect().form, women->name);
    EXPECT_EQ(m_app->collect().league, women->leagues.constFirst());
}

TEST_F(AppTest, SixStartersRaiseTheWindowFourLowerOnlyTheMinimum)
{
    m_app->show();
    // Sizes are compared only after the window is really on the screen, since showing it can still
    // change its geometry.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app.get()));
    m_app->take_record(sample_record(6));
    // Six rows need 850 px, four get by with 780. The window starts at a height of 820, so the
    // first load has to raise it.
    EXPECT_EQ(m_app->minimumHeight(), 850);
    EXPECT_EQ(m_app->minimumWidth(), 1080);
    EXPECT_GE(m_app->height(), 850);
    m_app->take_record(sample_record(4));
    EXPECT_EQ(m_app->minimumHeight(), 780);
    // The lower minimum lets the user make the window smaller, but loading four rows does not
    // shrink it.
    EXPECT_GE(m_app->height(), 850);
    EXPECT_EQ(app::minimum_height_for(sample_record(4)), 780);
}

TEST_F(AppTest, FieldsAndButtonsKeepTheirPadding)
{
    m_app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app.get()));
    m_app->take_record(sample_record(6));
    // A changed layout is applied through posted events; without this the new fields could still
    // report old positions.
    QApplication::processEvents();
    // every field has 5 px around it, so neighbours stand 10 px apart; the button bar's own gaps
    struct Case {
        const char* first;
        const char* second;
        Qt::Orientation direction;
        int gap;
    } cases[] = {
        { "form", "home", Qt::Vertical, 10 },
        { "home", "result", Qt::Vertical, 10 },
        { "result", "date", Qt::Vertical, 10 },
        { "row1_home", "row2_home", Qt::Vertical, 10 },
        { "row5_sp", "row6_sp", Qt::Vertical, 10 },
        { "row1_home", "row1_away", Qt::Horizontal, 10 },
        { "load_button", "source", Qt::Horizontal, 12 },
        { "source", "social_button", Qt::Horizontal, 8 },
        { "social_button", "history_button", Qt::Horizontal, 16 },
        { "history_button", "qr_button", Qt::Horizontal, 8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        const QWidget* first = find<QWidget>(QString::fromLatin1(c.first));
        const QWidget* second = find<QWidget>(QString::fromLatin1(c.second));
        ASSERT_TRUE(first && second);
        // Widgets can have different parents, so both positions are converted to the window's
        // coordinates before they are compared.
        const QRect a(first->mapTo(m_app.get(), QPoint(0, 0)), first->size());
        const QRect b(second->mapTo(m_app.get(), QPoint(0, 0)), second->size());
        // bottom() and right() of a QRect name the last pixel inside, hence the extra - 1. A field
        // with top 100 and height 20 has bottom 119; with its neighbour at top 130 the gap is 130
        // - 119 - 1 = 10.
        EXPECT_EQ(c.direction == Qt::Vertical ? b.top() - a.bottom() - 1 : b.left() - a.right() - 1, c.gap);
    }
    // the qr button closes the bar 16 px from the window's right edge
    const QWidget* qr = find<QWidget>(QStringLiteral("qr_button"));
    // x() + width() is the first pixel right of the button, so no correction by one is needed
    // here.
    EXPECT_EQ(m_app->width() - (qr->mapTo(m_app.get(), QPoint(0, 0)).x() + qr->width()), 16);
}

TEST_F(AppTest, ReportAreaShowsItsScrollBarOnlyWhileTheTextDoesNotFit)
{
    m_app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app.get()));
    m_app->take_record(sample_record(4));
    QPlainTextEdit* area = m_app->report();
    EXPECT_EQ(area->font().pointSize(), 10);
    EXPECT_EQ(area->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The cases share one text area and their order counts: "short again" follows the long text to
    // show that the scroll bar also goes away again.
    struct Case {
        const char* name;
        int lines;
        bool scroll_bar;
    } cases[] = {
        { "empty", 0, false },
        { "three lines", 3, false },
        { "far too long", 80, true },
        { "short again", 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines;
        for (int i = 0; i < c.lines; ++i)
            lines.append(QStringLiteral("Zeile %1").arg(i + 1));
        area->setPlainText(lines.join(QLatin1Char('\n')));
        // The text area updates its scroll bar during layout, so pending events are handled before
        // the bar is asked for.
        QApplication::processEvents();
        EXPECT_EQ(area->verticalScrollBar()->isVisible(), c.scroll_bar);
    }
}

QString sample(const char* name)
{
    return data_path(QStringLiteral("reports/") + QString::fromUtf8(name));
}

TEST_F(AppTest, SampleReportsLoadThroughTheButtonAndPassTheCheck)
{
    // The report with six rows has to come first. The height test in the loop asks for 850 in
    // every turn, while a report with four rows alone asks for no more than 780.
    struct Case {
        const char* file;
        int rows;
        int minimum_height;
    } cases[] = {
        { "Sportwinner_6erMannschaft.pdf", 6, 850 },
        { "frauen_4er.pdf", 4, 780 },
        { "Jugend U19.pdf", 4, 780 },
    };
    m_app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The answer is prepared before the click because the dialog opens while the click is
        // being handled.
        m_dialogs.answer_file(sample(c.file));
        QTest::mouseClick(find<QPushButton>(QStringLiteral("load_button")), Qt::LeftButton);
        ASSERT_TRUE(m_app->current().has_value());
        // The label shows the bare file name without its folder.
        EXPECT_EQ(find<QLabel>(QStringLiteral("source"))->text(), QString::fromUtf8(c.file));
        EXPECT_EQ(int(m_app->current()->rows.size()), c.rows);
        // The whole status is compared, so a sample that passes but adds another line fails here.
        EXPECT_EQ(m_app->status()->text(), PASSED);
        EXPECT_EQ(m_app->minimumHeight(), c.minimum_height);
        EXPECT_GE(m_app->height(), 850); // raised by the first report, never lowered
        for (int row = 1; row <= c.rows; ++row)
            EXPECT_FALSE(field(QStringLiteral("row%1_home").arg(row))->text().isEmpty());
    }
    EXPECT_TRUE(m_dialogs.asked(QStringLiteral("error")).empty());
    EXPECT_TRUE(m_dialogs.all_answered());
}

TEST_F(AppTest, CollectTrimsEveryShownField)
{
    m_app->take_record(sample_record(4));
    field(QStringLiteral("home"))->setText(QStringLiteral("  SKC Süd \t"));
    field(QStringLiteral("row2_sp"))->setText(QStringLiteral(" 2:2 "));
    field(QStringLiteral("substitutes"))->setText(QStringLiteral("  J. Ärger (ab 61.) "));
    // Line breaks around the report are cut off as well as blanks; the text between them stays.
    m_app->report()->setPlainText(QStringLiteral("\n  Ein Bericht.  \n\n"));
    const reports::MatchRecord copy = m_app->collect();
    EXPECT_EQ(copy.home, QStringLiteral("SKC Süd"));
    EXPECT_EQ(copy.rows[1].sp, QStringLiteral("2:2"));
    EXPECT_EQ(copy.substitutes, QStringLiteral("J. Ärger (ab 61.)"));
    EXPECT_EQ(copy.report, QStringLiteral("Ein Bericht."));
    // what the form does not show stays as read
    EXPECT_EQ(copy.rows[1].home_sets, sample_record(4).rows[1].home_sets);
    // collect() works on a copy, so the loaded record keeps the name it was read with.
    EXPECT_EQ(m_app->current()->home, sample_record(4).home);
}

TEST_F(AppTest, SubmissionSendsTheReportOnlyWhenAsked)
{
    struct Case {
        const char* name;
        bool send_report;
        QString report;
    } cases[] = {
        { "off", false, QString() },
        { "on", true, QStringLiteral("Großer Kampf in Süd.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each turn loads the match again, which clears the send flag. The single click below can
        // therefore only switch it on.
        m_app->take_record(sample_record(4));
        m_app->report()->setPlainText(QStringLiteral("  Großer Kampf in Süd.\n"));
        if (c.send_report)
            QTest::mouseClick(m_app->send_report(), Qt::LeftButton);
        EXPECT_EQ(m_app->send_report()->isChecked(), c.send_report);
        const reports::MatchRecord copy = m_app->submission();
        // With the flag off the report to be sent is empty, yet image_report carries the trimmed
        // text in both cases. Whoever changes submission() must keep the two apart, or the picture
        // loses its text when the report is not sent.
        EXPECT_EQ(copy.report, c.report);
        EXPECT_EQ(copy.image_report, QStringLiteral("Großer Kampf in Süd."));
    }
}

TEST_F(AppTest, NewLoadResetsReportAndSendFlag)
{
    reports::MatchRecord record = sample_record(4);
    record.report = QStringLiteral("Aus dem PDF.");
    m_app->take_record(record);
    m_app->send_report()->setChecked(true);
    m_app->report()->setPlainText(QStringLiteral("geändert"));
    // The same record is taken a second time on purpose: the edit and the flag must go even though
    // the match has not changed.
    m_app->take_record(record);
    EXPECT_FALSE(m_app->send_report()->isChecked());
    EXPECT_EQ(m_app->report()->toPlainText(), QStringLiteral("Aus dem PDF."));
    // The old form must be gone as soon as take_record returns. Its fields bear the same names, so
    // with two forms a search by name could return a field of the old match.
    EXPECT_EQ(m_app->findChildren<app::MatchForm*>().size(), 1);
}

} // namespace
} // namespace tarvo::test
