// A PDF opened from outside: on the command line of the first start, or handed over by a second one.
#include "app_fixture.h"

#include "main/open_requests.h"
#include "update_core/app_lock.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace tarvo::test {
namespace {

QString six_starters_pdf()
{
    return data_path(QStringLiteral("reports/Sportwinner_6erMannschaft.pdf"));
}

// A file that is no report: the same "PDF nicht erkannt" as when it is chosen in the dialog.
QString not_a_report(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("kein Bericht.pdf"));
    write_file(path, QByteArrayLiteral("%PDF-1.4\nkein Spielbericht\n"));
    return path;
}

struct Shown {
    bool loaded = false;
    QString source;
    QString status;
    std::vector<ScriptedDialogs::Asked> boxes;
};

Shown shown(const app::App& window, const ScriptedDialogs& dialogs)
{
    Shown s { window.current().has_value(), window.findChild<QLabel*>(QStringLiteral("source"))->text(),
        window.status()->text(), {} };
    for (const auto& box : dialogs.asked())
        if (box.kind != QStringLiteral("open_file"))
            s.boxes.push_back(box);
    return s;
}

void expect_same(const Shown& a, const Shown& b)
{
    EXPECT_EQ(a.loaded, b.loaded);
    EXPECT_EQ(a.source, b.source);
    EXPECT_EQ(a.status, b.status);
    ASSERT_EQ(a.boxes.size(), b.boxes.size());
    for (std::size_t i = 0; i < a.boxes.size(); ++i) {
        EXPECT_EQ(a.boxes[i].title, b.boxes[i].title);
        EXPECT_EQ(a.boxes[i].text, b.boxes[i].text);
    }
}

TEST_F(AppTest, APdfFromOutsideLoadsAsTheFileDialogWould)
{
    QTemporaryDir files;
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        { "report", six_starters_pdf() },
        { "no report", not_a_report(files) },
        { "missing", files.filePath(QStringLiteral("fehlt.pdf")) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs chosen_dialogs;
        app::App chosen(chosen_dialogs, store::Settings(), m_data.path());
        chosen_dialogs.answer_file(c.path);
        chosen.load();

        ScriptedDialogs outside_dialogs;
        app::App outside(outside_dialogs, store::Settings(), m_data.path());
        outside.open_from_outside(c.path);
        expect_same(shown(outside, outside_dialogs), shown(chosen, chosen_dialogs));
    }
}

TEST(OpenRequests, RequestsLeftWhileNoWindowRanAreTakenOldestFirst)
{
    QTemporaryDir data;
    app::hand_over(data.path(), QStringLiteral("/tmp/erster.pdf"));
    app::hand_over(data.path(), QStringLiteral("/tmp/zweiter.pdf"));
    app::OpenRequests requests(data.path());
    QSignalSpy spy(&requests, &app::OpenRequests::requested);
    requests.take_pending();
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy[0][0].toString(), QStringLiteral("/tmp/erster.pdf"));
    EXPECT_EQ(spy[1][0].toString(), QStringLiteral("/tmp/zweiter.pdf"));
    EXPECT_TRUE(QDir(app::open_requests_folder(data.path())).isEmpty());
    requests.take_pending();
    EXPECT_EQ(spy.size(), 2);
}

// The real program started a second time while this process holds the instance lock as the running
// program does: it hands the PDF over and ends, and the running window loads it.
class SecondStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_data = QDir(m_appdata).filePath(QStringLiteral("TARVO-Spielbericht"));
        QDir().mkpath(m_data);
    }

    // Starts the program; returns its exit code once it ended.
    int start(const QStringList& args, const QString& folder)
    {
        QProcess process;
        process.setWorkingDirectory(folder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LOCALAPPDATA"), m_appdata);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TARVO_PROGRAM), args);
        EXPECT_TRUE(process.waitForFinished(120000)) << "program did not end";
        const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // what it printed tells why it failed (a sanitizer's report goes there too)
        if (code != 0)
            ADD_FAILURE() << "the second start printed:\n"
                          << process.readAllStandardOutput().toStdString()
                          << process.readAllStandardError().toStdString();
        return code;
    }

    QTemporaryDir m_dir;
    QString m_appdata = m_dir.filePath(QStringLiteral("appdata"));
    QString m_data;
};

TEST_F(SecondStart, HandsItsPdfToTheRunningWindow)
{
    const update::AppLock lock(m_data);
    ScriptedDialogs dialogs;
    app::App window(dialogs, store::Settings(), m_data);
    app::OpenRequests requests(m_data);
    QObject::connect(&requests, &app::OpenRequests::requested, &window, &app::App::open_from_outside);

    // a relative name counts from the folder the second start ran in
    const QFileInfo pdf(six_starters_pdf());
    EXPECT_EQ(start({ pdf.fileName() }, pdf.absolutePath()), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.current().has_value(); }, 60000));
    EXPECT_EQ(window.current()->source, pdf.fileName());
    EXPECT_TRUE(dialogs.asked().empty());

    // a file that is no report gets the load's message box in the running window; the match stays
    EXPECT_EQ(start({ not_a_report(m_dir) }, m_dir.path()), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.asked(QStringLiteral("error")).empty(); }, 60000));
    EXPECT_EQ(dialogs.asked(QStringLiteral("error")).front().title, QStringLiteral("PDF nicht erkannt"));
    EXPECT_EQ(window.current()->source, pdf.fileName());
}

TEST_F(SecondStart, TheFirstStartWithAPdfKeepsRunningAndTakesTheNextOne)
{
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LOCALAPPDATA"), m_appdata);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(TARVO_PROGRAM), { six_starters_pdf() });
    ASSERT_TRUE(first.waitForStarted());
    // running once it holds the lock and watches its folder
    const QString folder = app::open_requests_folder(m_data);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(folder).isDir(); }, 60000));

    EXPECT_EQ(start({ six_starters_pdf() }, m_dir.path()), 0);
    // the running program took the request; nothing waits for a later start
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(folder).isEmpty(); }, 60000));
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

} // namespace
} // namespace tarvo::test
