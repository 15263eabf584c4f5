// The instance lock across processes and the wait for a process to end.
#include "update_core/app_lock.h"
#include "update_core/process_wait.h"

#include "core/errors.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarvo;

namespace {

const QString RUNNING = QStringLiteral(
    "TARVO-Spielbericht läuft bereits oder wird gerade aktualisiert. Bitte zuerst die andere Instanz schließen.");

QString acquire_message(const QString& data_folder)
{
    try {
        update::AppLock lock(data_folder);
        return {};
    } catch (const Error& error) {
        return error.message();
    }
}

} // namespace

TEST(AppLock, HeldByAnotherProcessUntilItIsKilled)
{
    QTemporaryDir dir;
    // a unique folder name keeps parallel tests apart; only letter case differs below
    const QString data = dir.filePath(QStringLiteral("TARVO-Spielbericht"));
    QProcess holder;
    holder.start(QStringLiteral(TARVO_UPDATE_CHILD), { QStringLiteral("lock"), data });
    ASSERT_TRUE(holder.waitForReadyRead(20000));
    ASSERT_EQ(holder.readLine().trimmed(), "locked");

    EXPECT_EQ(acquire_message(data), RUNNING);
    EXPECT_EQ(acquire_message(dir.filePath(QStringLiteral("tarvo-spielbericht"))), RUNNING);
    EXPECT_EQ(acquire_message(data.toUpper()), RUNNING);
    EXPECT_EQ(acquire_message(dir.filePath(QStringLiteral("other"))), QString());

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(20000));
    update::AppLock lock(data);
    // while we hold it, a second process is refused
    QProcess second;
    second.start(QStringLiteral(TARVO_UPDATE_CHILD), { QStringLiteral("lock"), data });
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardOutput()).contains(RUNNING));
    lock.close();
    lock.close();
    EXPECT_EQ(acquire_message(data), QString());
}

TEST(AppLock, NameIgnoresLetterCase)
{
    EXPECT_EQ(update::lock_id(QStringLiteral("C:/Users/Anna/AppData/Local/TARVO-Spielbericht")),
        update::lock_id(QStringLiteral("c:/users/anna/appdata/local/tarvo-spielbericht")));
    EXPECT_EQ(update::lock_id(QStringLiteral("/home/Straße")), update::lock_id(QStringLiteral("/home/STRASSE")));
    EXPECT_NE(update::lock_id(QStringLiteral("/home/a")), update::lock_id(QStringLiteral("/home/b")));
    EXPECT_EQ(update::lock_id(QStringLiteral("/x")).size(), 24);
}

TEST(WaitForProcess, GoneAtOnceLiveAfterTheTime)
{
    QProcess quick;
    quick.start(QStringLiteral(TARVO_UPDATE_CHILD), {});
    ASSERT_TRUE(quick.waitForStarted());
    const qint64 gone_pid = quick.processId();
    ASSERT_TRUE(quick.waitForFinished(20000));
    QElapsedTimer timer;
    timer.start();
    update::wait_for_process(gone_pid, 30);
    EXPECT_LT(timer.elapsed(), 20000); // far below the 30 s it was given

    QTemporaryDir dir;
    QProcess live;
    live.start(QStringLiteral(TARVO_UPDATE_CHILD), { QStringLiteral("lock"), dir.filePath(QStringLiteral("live")) });
    ASSERT_TRUE(live.waitForReadyRead(20000));
    try {
        update::wait_for_process(live.processId(), 1);
        ADD_FAILURE() << "returned for a live process";
    } catch (const OperationError& error) {
        EXPECT_EQ(
            error.message(), QStringLiteral("Das Programm wurde nicht rechtzeitig geschlossen. Update abgebrochen."));
    }
    live.kill();
    ASSERT_TRUE(live.waitForFinished(20000));
}
