/*
 * Opens the editorial window on small match records and works its widgets as a user would.
 * Creating a report fills the preview from generate(); applying sends the preview out through the
 * applied signal and closes the window, while cancelling closes it without the signal. Expected
 * texts are fixed German sentences or the result of calling generate() directly with the same
 * choices. The fixture's scripted dialogs record what was asked, and an answer has to be set
 * before the action that triggers the question.
 */
#include "editorial/editorial_window.h"
#include "ui/keyboard.h"

#include "core/errors.h"
#include "record_builder.h"
#include "scripted_dialogs.h"
#include "ui/screen_fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace tarvo::editorial {
namespace {

using test::even_duel;
using test::make_record;

// The plus sign in the second home name marks a substitution, which BestBoxesPerStarter relies on.
// An empty duration is valid input and shows up as "unbekannt Min." in the window.
MatchRecord four(std::optional<int> duration)
{
    MatchRecord r
        = make_record({ even_duel("A. Eins", "B. Eins", 140, 130), even_duel("A. Zwei + C. Neu", "B. Zwei", 135, 130),
            even_duel("A. Drei", "B. Drei", 120, 130), even_duel("A. Vier", "B. Vier", 140, 130) });
    r.duration_minutes = duration;
    return r;
}

// No side has a substitution, so any best box can be ticked without generate() refusing it. The
// 250 minutes lead to 4 preselected lanes, which SelfTestDrive depends on.
MatchRecord six()
{
    MatchRecord r = make_record({ even_duel("A. Eins", "B. Eins", 140, 130), even_duel("A. Zwei", "B. Zwei", 135, 130),
        even_duel("A. Drei", "B. Drei", 120, 130), even_duel("A. Vier", "B. Vier", 140, 130),
        even_duel("A. Fünf", "B. Fünf", 140, 130), even_duel("A. Sechs", "B. Sechs", 120, 130) });
    r.duration_minutes = 250;
    return r;
}

QStringList items(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list.append(box->itemText(i));
    return list;
}

// gtest builds a new fixture for each test, so scripted answers don't leak from one test to the
// next. Each window is a local with main as its parent; it is destroyed before main and so is not
// deleted a second time by it.
struct Fixture : testing::Test {
    tarvo::test::ScriptedDialogs dialogs;
    QWidget main;
};

using EditorialWindowTest = Fixture;

TEST_F(EditorialWindowTest, LayoutAndTexts)
{
    MatchRecord r = four(211);
    r.report = QStringLiteral("Bisheriger Text");
    EditorialWindow w(r, dialogs, &main);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Redaktioneller Bericht · Offline"));
    // the given sizes, or the screen's work area where it is smaller
    EXPECT_EQ(w.size(), QSize(900, 740).boundedTo(tarvo::ui::available_size(&w)));
    EXPECT_EQ(w.minimumSize(), QSize(760, 620).boundedTo(tarvo::ui::available_size(&w)));
    EXPECT_EQ(w.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(w.parentWidget(), &main);
    EXPECT_EQ(items(w.findChild<QComboBox*>(QStringLiteral("level"))), LEVELS);
    EXPECT_EQ(w.level(), QStringLiteral("Normal"));
    // No object name is given, so the check is clear only while the window has a single group box.
    EXPECT_EQ(w.findChild<QGroupBox*>()->title(), QStringLiteral("Persönliche Bestleistung ausdrücklich bestätigen"));
    EXPECT_EQ(
        w.findChild<QPlainTextEdit*>(QStringLiteral("preview"))->toPlainText(), QStringLiteral("Bisheriger Text"));
    EXPECT_EQ(ui::plain_text(w.findChild<QPushButton*>(QStringLiteral("create_report"))->text()),
        QStringLiteral("Bericht erstellen / Vorschau ersetzen"));
    EXPECT_EQ(ui::plain_text(w.findChild<QPushButton*>(QStringLiteral("cancel"))->text()), QStringLiteral("Abbrechen"));
    EXPECT_EQ(ui::plain_text(w.findChild<QPushButton*>(QStringLiteral("apply"))->text()),
        QStringLiteral("Der Meldung anfügen"));
    // These labels are found by their text. QStringList::contains compares whole entries, so a
    // full sentence must match, including the 211 taken from the record.
    QStringList labels;
    for (const QLabel* label : w.findChildren<QLabel*>())
        labels.append(ui::plain_text(label->text()));
    EXPECT_TRUE(labels.contains(QStringLiteral("Umfang")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Bahnen")));
    EXPECT_TRUE(labels.contains(QStringLiteral(
        "Bahnanzahl vorläufig aus Mannschaftsgröße und Spieldauer (211 Min.) abgeleitet. Bitte prüfen.")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Auswechslungen: persönliche Besonderheiten bitte im Text ergänzen. "
                                               "„Riesig“ ist eine vorläufige, zahlenreiche Fassung.")));
    EXPECT_TRUE(labels.contains(QStringLiteral("„Der Meldung anfügen“ übernimmt den Text ins Hauptfenster. Gesendet "
                                               "wird er nur mit aktivierter Checkbox „Meldung mit Bericht senden“.")));
}

TEST_F(EditorialWindowTest, LaneChoices)
{
    struct Case {
        const char* what;
        MatchRecord record;
        QStringList offered;
        const char* initial;
        const char* minutes;
    };
    // The first two rows sit on both sides of a limit: with four duels, 211 minutes preselect 2
    // lanes and 210 preselect 4. An unknown duration also gives 4. Six duels are not offered 2
    // lanes, which generate() refuses for teams of six.
    const Case cases[] = {
        { "four duels, 211 minutes", four(211), { QStringLiteral("2"), QStringLiteral("4") }, "2", "(211 Min.)" },
        { "four duels, 210 minutes", four(210), { QStringLiteral("2"), QStringLiteral("4") }, "4", "(210 Min.)" },
        { "four duels, no duration", four(std::nullopt), { QStringLiteral("2"), QStringLiteral("4") }, "4",
            "(unbekannt Min.)" },
        { "six duels", six(), { QStringLiteral("4"), QStringLiteral("6") }, "4", "(250 Min.)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorialWindow w(c.record, dialogs, &main);
        const auto* lanes = w.findChild<QComboBox*>(QStringLiteral("lanes"));
        EXPECT_EQ(items(lanes), c.offered);
        EXPECT_EQ(lanes->currentText(), QString::fromUtf8(c.initial));
        bool found = false;
        for (const QLabel* label : w.findChildren<QLabel*>())
            found = found || label->text().contains(QString::fromUtf8(c.minutes));
        EXPECT_TRUE(found);
    }
}

TEST_F(EditorialWindowTest, BestBoxesPerStarter)
{
    EditorialWindow w(four(200), dialogs, &main);
    // Four duels with two sides each give 8 boxes, named by duel number, counted from 1, and side.
    EXPECT_EQ(w.findChildren<QCheckBox*>().size(), 8);
    const auto* home2 = w.findChild<QCheckBox*>(QStringLiteral("best_2_home"));
    EXPECT_EQ(ui::plain_text(home2->text()), QStringLiteral("A. Zwei + C. Neu"));
    // generate() refuses a personal best for a side with a substitution, so this box must stay
    // locked.
    EXPECT_FALSE(home2->isEnabled());
    const auto* away2 = w.findChild<QCheckBox*>(QStringLiteral("best_2_away"));
    EXPECT_EQ(ui::plain_text(away2->text()), QStringLiteral("B. Zwei"));
    EXPECT_TRUE(away2->isEnabled());
    for (const QCheckBox* box : w.findChildren<QCheckBox*>())
        EXPECT_FALSE(box->isChecked());
}

TEST_F(EditorialWindowTest, OhneEmptiesAndApplyEmptiesTheMainText)
{
    MatchRecord r = four(200);
    r.report = QStringLiteral("Alter Bericht");
    EditorialWindow w(r, dialogs, &main);
    // The spy has to exist before the clicks, because it records only signals emitted after it was
    // connected.
    QSignalSpy spy(&w, &EditorialWindow::applied);
    w.set_level(QStringLiteral("OHNE"));
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("create_report")), Qt::LeftButton);
    EXPECT_EQ(w.preview_text(), QString());
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("apply")), Qt::LeftButton);
    // An empty preview is still applied, so the receiver can clear its old report. The ASSERT
    // guards the access to spy[0].
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toString(), QString());
    EXPECT_EQ(
        spy[0][1].toString(), QStringLiteral("Text angefügt. Zum Mitsenden „Meldung mit Bericht senden“ aktivieren."));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs.asked().empty());
}

TEST_F(EditorialWindowTest, CancelChangesNothing)
{
    EditorialWindow w(four(200), dialogs, &main);
    QSignalSpy spy(&w, &EditorialWindow::applied);
    ASSERT_TRUE(w.create_report());
    EXPECT_FALSE(w.preview_text().isEmpty());
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST_F(EditorialWindowTest, EscapeAfterAnEditAsksBeforeTheTextIsLost)
{
    // Cancel keeps the window open, No closes it and drops the text, Yes closes it and applies the
    // text once.
    struct Case {
        const char* name;
        tarvo::ui::Answer answer;
        bool stays;
        int applied;
    } cases[] = {
        { "Abbrechen", tarvo::ui::Answer::Cancel, true, 0 },
        { "Nein", tarvo::ui::Answer::No, false, 0 },
        { "Ja", tarvo::ui::Answer::Yes, false, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialogs object is shared by all rounds; without clearing it, the second round would
        // find two recorded questions where exactly one is expected.
        dialogs.clear_asked();
        EditorialWindow w(four(200), dialogs, &main);
        QSignalSpy spy(&w, &EditorialWindow::applied);
        ASSERT_TRUE(w.create_report()); // a generated text is no edit of the user's
        auto* preview = w.findChild<QPlainTextEdit*>(QStringLiteral("preview"));
        preview->moveCursor(QTextCursor::End);
        QTest::keyClicks(preview, QStringLiteral(" Eigener Satz."));
        // The question comes up while keyClick runs, so the answer must already be waiting.
        dialogs.answer_yes_no_cancel(c.answer);
        QTest::keyClick(&w, Qt::Key_Escape);
        const auto asked = dialogs.asked(QStringLiteral("yes_no_cancel"));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, QStringLiteral("Änderungen vor dem Verlassen speichern?"));
        EXPECT_EQ(w.isVisible(), c.stays);
        EXPECT_EQ(spy.count(), c.applied);
    }
}

TEST_F(EditorialWindowTest, GeneratingTwiceGivesTheSameText)
{
    EditorialWindow w(six(), dialogs, &main);
    w.set_level(QStringLiteral("Riesig"));
    w.set_lanes(QStringLiteral("6"));
    w.findChild<QCheckBox*>(QStringLiteral("best_3_away"))->setChecked(true);
    ASSERT_TRUE(w.create_report());
    const QString first = w.preview_text();
    // The added words show that the second run replaces the preview; if it appended or did
    // nothing, the comparison with the first text would fail.
    w.set_preview_text(first + QStringLiteral(" getippt"));
    ASSERT_TRUE(w.create_report());
    EXPECT_EQ(w.preview_text(), first);
    EXPECT_TRUE(first.contains(QStringLiteral("B. Drei erzielte mit 520 Holz eine ausdrücklich bestätigte persönliche "
                                              "Bestleistung.")));
    EXPECT_TRUE(first.contains(QStringLiteral("Schlussformation")));
    // The widget choices become the options: "6" turns into lanes = 6 and the box best_3_away into
    // duel 3, away side. The 520 of B. Drei is four sets of 130.
    const QString expected
        = generate(six(), QStringLiteral("Riesig"), { .lanes = 6, .personal_bests = { { 3, Side::away } } });
    EXPECT_EQ(first, expected);
}

TEST_F(EditorialWindowTest, ChosenLanesAndNoDurationReachTheGenerator)
{
    const MatchRecord r = four(300); // the window passes no duration: only the chosen lanes count
    EditorialWindow w(r, dialogs, &main);
    w.set_lanes(QStringLiteral("4"));
    ASSERT_TRUE(w.create_report());
    EXPECT_EQ(w.preview_text(), generate(r, QStringLiteral("Normal"), { .lanes = 4 }));
    EXPECT_TRUE(w.preview_text().contains(QStringLiteral("Startpaarung")));
}

TEST_F(EditorialWindowTest, FailureShowsBoxAndKeepsPreview)
{
    MatchRecord r = four(200);
    // Raising one count by itself makes the sums in the record disagree, so the report is refused.
    // create_report() must answer with false and one error box, and leave the preview as it was.
    r.rows[0].home_stats.fe += 1;
    r.report = QStringLiteral("Eigener Text");
    EditorialWindow w(r, dialogs, &main);
    EXPECT_FALSE(w.create_report());
    EXPECT_EQ(w.preview_text(), QStringLiteral("Eigener Text"));
    const auto errors = dialogs.asked(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, QStringLiteral("Bericht nicht erstellt"));
    EXPECT_EQ(errors[0].text, QStringLiteral("Statistiksummen stimmen nicht."));
}

TEST_F(EditorialWindowTest, ReplacementCanBeUndone)
{
    MatchRecord r = four(200);
    r.report = QStringLiteral("Eigener Text");
    EditorialWindow w(r, dialogs, &main);
    ASSERT_TRUE(w.create_report());
    EXPECT_NE(w.preview_text(), QStringLiteral("Eigener Text"));
    // A single undo has to bring back the old text, so the report must enter the editor as one
    // undoable edit. Filling it with setPlainText would clear the undo history.
    w.findChild<QPlainTextEdit*>(QStringLiteral("preview"))->undo();
    EXPECT_EQ(w.preview_text(), QStringLiteral("Eigener Text"));
}

TEST_F(EditorialWindowTest, SelfTestDrive)
{
    EditorialWindow w(six(), dialogs, &main);
    QSignalSpy spy(&w, &EditorialWindow::applied);
    const QString text = run_self_test(w);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nManuell ergänzter Text.")));
    // The final text is the Riesig report for the preselected 4 lanes with one line added by the
    // self test.
    EXPECT_TRUE(text.startsWith(generate(six(), QStringLiteral("Riesig"), { .lanes = 4 })));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toString(), text);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(EditorialWindowTest, SelfTestDriveReportsAFailedLevel)
{
    MatchRecord r = six();
    r.rows[0].home_stats.fe += 1;
    EditorialWindow w(r, dialogs, &main);
    try {
        run_self_test(w);
        // Reached only if run_self_test() returns normally. OHNE skips the check of the record, so
        // a broken record first shows at a level that does check, here Klein.
        ADD_FAILURE() << "no error";
    } catch (const OperationError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Offline-Bericht in der Länge „Klein“ nicht erstellt."));
    }
}

} // namespace
} // namespace tarvo::editorial
