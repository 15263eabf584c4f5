// F1 in the main window: the guide beside the program opens in the browser; without it, one message.
#include "app_fixture.h"

#include "main/guide.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

namespace tarvo::test {
namespace {

// Receives the addresses the program asks the system's browser to open.
class BrowserCatcher : public QObject {
    Q_OBJECT
public:
    BrowserCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~BrowserCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

TEST_F(AppTest, F1WithoutGuideSaysWhereItBelongs)
{
    BrowserCatcher browser;
    m_app->show();
    m_app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_app.get()));
    QTest::keyClick(m_app.get(), Qt::Key_F1);

    const auto boxes = m_dialogs.asked(QStringLiteral("warning"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Anleitung"));
    const QString beside_program = QDir::toNativeSeparators(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Anleitung.html")));
    EXPECT_EQ(boxes[0].text,
        QStringLiteral("Die Anleitung wurde nicht gefunden. Sie gehört als „Anleitung.html“ in den Programmordner:\n")
            + beside_program
            + QStringLiteral("\nBitte die Datei aus dem Programmpaket (ZIP) wieder dorthin entpacken."));
    EXPECT_TRUE(browser.opened.isEmpty());
}

TEST_F(AppTest, GuideOpensInTheBrowser)
{
    BrowserCatcher browser;
    const QString path = QDir(m_data.path()).filePath(QStringLiteral("Anleitung.html"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE html><title>Anleitung</title>");
    file.close();

    EXPECT_TRUE(app::open_guide(m_dialogs, m_app.get(), path));
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0], QUrl::fromLocalFile(path));
    EXPECT_TRUE(m_dialogs.asked().empty());
}

TEST_F(AppTest, GuidePathIsAFolderNotTheGuide)
{
    BrowserCatcher browser;
    EXPECT_FALSE(app::open_guide(m_dialogs, m_app.get(), m_data.path()));
    ASSERT_EQ(m_dialogs.asked(QStringLiteral("warning")).size(), 1u);
    EXPECT_TRUE(browser.opened.isEmpty());
}

} // namespace
} // namespace tarvo::test

#include "guide_key_test.moc"
