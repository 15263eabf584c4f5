// The update window against the HTTPS test server: what the user reads for each answer, the
// refusals, and the prepared work folder with the started helper.
#include "https_server.h"
#include "release_scene.h"
#include "release_tools.h"
#include "scripted_dialogs.h"
#include "test_support.h"

#include "core/version.h"
#include "update/update_window.h"
#include "update_core/constants.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace tarvo;

#ifndef _WIN32

namespace {

const QString NOT_INSTALLED = QStringLiteral("Keine Installation vorgenommen. ");

class UpdateWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installation = dir.filePath(QStringLiteral("Programm"));
        data = dir.filePath(QStringLiteral("Daten"));
        starts = dir.filePath(QStringLiteral("helper-start.txt"));
        qputenv("TARVO_TEST_STARTS", starts.toUtf8());
        // a packaged installation whose helper only records how it was started
        test::write_fake_installation(installation, QString::fromUtf8(VERSION), QString::fromUtf8(VERSION), "alt");
        helper = QDir(installation).filePath(update::HELPER_EXE);
        test::write_file(
            helper, "#!/bin/sh\necho \"$1|$2|$(pwd)|$TARVO_RESET_ENVIRONMENT\" > \"$TARVO_TEST_STARTS\"\n");
        QFile::setPermissions(helper, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        release::pack(installation, QString::fromUtf8(VERSION), dir.filePath(QStringLiteral("scratch.zip")));
    }

    void publish(const QString& version)
    {
        const QString fresh = dir.filePath(QStringLiteral("neu-") + version);
        test::write_fake_installation(fresh, version, version, "neu");
        const QString zip = dir.filePath(QStringLiteral("release-") + version + QStringLiteral(".zip"));
        const update::Release release = test::publish(fresh, version, zip);
        serve(QStringLiteral("update.json"), release.manifest_bytes);
        serve(QStringLiteral("update.json.sig"), release.signature_bytes);
        serve(QStringLiteral("release.zip"), test::read_file(zip));
        published = release;
    }

    void serve(const QString& name, const QByteArray& body)
    {
        const std::string path = "/sites/default/files/tool/" + name.toStdString();
        const std::string bytes = body.toStdString();
        server.routes().Get(path, [bytes, this](const httplib::Request&, httplib::Response& response) {
            while (hold_package && bytes.size() > 5000)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            response.set_content(bytes, "application/octet-stream");
        });
    }

    void answer(int status)
    {
        server.routes().Get(
            ".*", [status](const httplib::Request&, httplib::Response& response) { response.status = status; });
    }

    update::UpdateWindow& open(bool packaged = true)
    {
        if (!started) {
            server.start();
            started = true;
        }
        main_window.show();
        update::UpdatePlace place { installation, data, server.options() };
        if (!packaged)
            QFile::remove(QDir(installation).filePath(update::INVENTORY));
        window = std::make_unique<update::UpdateWindow>(
            &main_window, dialogs, [this] { return busy; }, place);
        window->show();
        settle();
        return *window;
    }

    void settle()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->running(); }, 30000));
        window->poll();
    }

    QString status() const { return window->status()->text(); }

    QTemporaryDir dir;
    test::TestCa ca { dir.path() };
    test::HttpsServer server { ca };
    bool started = false;
    std::atomic<bool> hold_package = false;
    QString installation;
    QString data;
    QString helper;
    QString starts;
    update::Release published;
    test::ScriptedDialogs dialogs;
    bool busy = false;
    QWidget main_window;
    std::unique_ptr<update::UpdateWindow> window;
};

} // namespace

TEST_F(UpdateWindowTest, ServerAnswersBecomeStatusTexts)
{
    answer(404);
    open();
    EXPECT_EQ(status(), NOT_INSTALLED + QStringLiteral("Noch keine Updateinformationen veröffentlicht."));
    EXPECT_FALSE(window->install_button()->isEnabled());
    EXPECT_TRUE(window->check_button()->isEnabled());
    EXPECT_TRUE(window->close_button()->isEnabled());
}

TEST_F(UpdateWindowTest, AnotherHttpStatusNamesItsCode)
{
    answer(503);
    open();
    EXPECT_EQ(status(),
        NOT_INSTALLED + QStringLiteral("Der Updateserver antwortet mit HTTP 503. Bitte später erneut versuchen."));
}

TEST_F(UpdateWindowTest, NoNetworkShowsTheConnectionError)
{
    server.start();
    started = true;
    main_window.show();
    update::UpdatePlace place { installation, data, server.options() };
    place.http.connect_to = QString::fromUtf8(SITE_HOST) + QStringLiteral(":443:127.0.0.1:1");
    window = std::make_unique<update::UpdateWindow>(
        &main_window, dialogs, [] { return false; }, place);
    settle();
    EXPECT_TRUE(status().startsWith(NOT_INSTALLED + QStringLiteral("Der Updateserver ist nicht erreichbar.")))
        << status().toStdString();
}

TEST_F(UpdateWindowTest, TheInstalledVersionIsCurrent)
{
    publish(QString::fromUtf8(VERSION));
    open();
    EXPECT_EQ(status(), QStringLiteral("Du verwendest bereits die aktuelle oder eine neuere Version."));
    EXPECT_EQ(window->notes()->toPlainText(), QStringLiteral("Neue Version"));
    EXPECT_FALSE(window->install_button()->isEnabled());
}

TEST_F(UpdateWindowTest, ANewerReleaseIsPreparedAndHandedToTheHelper)
{
    publish(QStringLiteral("99.1"));
    open();
    const double mib = double(published.manifest["size"].get<qint64>()) / 1048576.0;
    EXPECT_EQ(status(), QStringLiteral("Version 99.1 verfügbar · %1 MB").arg(mib, 0, 'f', 1));
    ASSERT_TRUE(window->install_button()->isEnabled());
    EXPECT_TRUE(window->install_button()->isDefault());

    dialogs.answer_yes_no(false);
    window->install_button()->click();
    EXPECT_FALSE(window->running());
    ASSERT_EQ(dialogs.asked(QStringLiteral("yes_no")).size(), 1u);
    EXPECT_EQ(dialogs.asked(QStringLiteral("yes_no"))[0].title, QStringLiteral("Update installieren"));
    EXPECT_EQ(dialogs.asked(QStringLiteral("yes_no"))[0].text,
        QStringLiteral("Das Programm wird nach dem Download geschlossen und neu gestartet.\nNicht gespeicherte Texte "
                       "und Bearbeitungen gehen dabei verloren.\n\nFortfahren?"));

    dialogs.answer_yes_no(true);
    window->install_button()->click();
    EXPECT_EQ(status(), QStringLiteral("Update wird heruntergeladen …"));
    EXPECT_FALSE(window->close_button()->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([this] { return QFile::exists(starts); }, 30000));
    EXPECT_FALSE(main_window.isVisible());

    const QDir updates(QDir(data).filePath(QStringLiteral("Updates")));
    const QStringList folders = updates.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    EXPECT_TRUE(folders[0].startsWith(QStringLiteral("update-")));
    const QDir work(updates.filePath(folders[0]));
    EXPECT_EQ(test::read_file(work.filePath(QStringLiteral("update.json"))), published.manifest_bytes);
    EXPECT_EQ(test::read_file(work.filePath(QStringLiteral("update.json.sig"))), published.signature_bytes);
    EXPECT_TRUE(QFileInfo(work.filePath(QStringLiteral("preflight/update-files.json"))).isFile());
    EXPECT_EQ(test::read_file(work.filePath(update::HELPER_EXE)), test::read_file(helper));
    EXPECT_EQ(QFileInfo(work.filePath(update::HELPER_EXE)).lastModified(), QFileInfo(helper).lastModified());
    const Json job = parse_json(test::read_file(work.filePath(QStringLiteral("job.json"))), QStringLiteral("job"));
    EXPECT_EQ(job["target"], QFileInfo(installation).absoluteFilePath().toStdString());
    EXPECT_EQ(job["pid"], QCoreApplication::applicationPid());
    EXPECT_EQ(QString::fromUtf8(test::read_file(starts)).trimmed(),
        QStringLiteral("--job|%1|%2|1").arg(work.filePath(QStringLiteral("job.json")), work.canonicalPath()));
}

TEST_F(UpdateWindowTest, RefusalsBeforeAnythingIsDownloaded)
{
    publish(QStringLiteral("99.1"));
    open();
    busy = true;
    window->install_button()->click();
    busy = false;
    test::write_file(helper, "verändert");
    dialogs.answer_yes_no(true);
    window->install_button()->click();
    settle();
    EXPECT_EQ(
        status(), NOT_INSTALLED + QStringLiteral("Updatehelfer verändert. Bitte das Programmpaket erneut entpacken."));
    EXPECT_FALSE(QDir(QDir(data).filePath(QStringLiteral("Updates"))).exists());
    EXPECT_FALSE(window->install_button()->isEnabled());
    EXPECT_TRUE(main_window.isVisible());

    const auto boxes = dialogs.asked(QStringLiteral("information"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Update"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Bitte zuerst die laufende Übertragung abschließen."));
}

TEST_F(UpdateWindowTest, ADevelopmentRunDoesNotInstall)
{
    publish(QStringLiteral("99.1"));
    open(false);
    window->install_button()->click();
    const auto boxes = dialogs.asked(QStringLiteral("information"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Die Installation steht nur in der ausgelieferten EXE zur Verfügung."));
    EXPECT_FALSE(window->running());
}

TEST_F(UpdateWindowTest, TheWindowStaysOpenDuringADownload)
{
    publish(QStringLiteral("99.1"));
    open();
    hold_package = true;
    dialogs.answer_yes_no(true);
    window->install_button()->click();
    ASSERT_TRUE(window->running());
    window->close();
    window->reject();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    hold_package = false;
    settle();
    EXPECT_TRUE(QTest::qWaitFor([this] { return QFile::exists(starts); }, 30000));
}

#endif
