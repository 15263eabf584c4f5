// File services of the platform layer: atomic rename, link detection, flush to disk, instance lock.
#include "platform/app_lock.h"
#include "platform/file_ops.h"
#include "platform/process_wait.h"
#include "test_support.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarvo;

TEST(FileOps, RenameReplacesInOneStep)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("new.tmp"));
    const QString to = dir.filePath(QStringLiteral("file"));
    test::write_file(from, "new");
    test::write_file(to, "old");
    platform::rename_replacing(from, to);
    EXPECT_EQ(test::read_file(to), "new");
    EXPECT_FALSE(QFile::exists(from));
    EXPECT_THROW(platform::rename_replacing(from, to), PlatformError);
    EXPECT_EQ(test::read_file(to), "new");
}

TEST(FileOps, LinksAreSeenWithoutFollowingThem)
{
#ifdef _WIN32
    GTEST_SKIP() << "QFile::link makes shortcuts on Windows, not symbolic links";
#endif
    QTemporaryDir dir;
    test::write_file(dir.filePath(QStringLiteral("real")), "x");
    QDir().mkpath(dir.filePath(QStringLiteral("folder")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("file-link"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("folder")), dir.filePath(QStringLiteral("folder-link"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("dangling"))));
    struct Case {
        const char* name;
        bool link;
    };
    const Case cases[] = { { "real", false }, { "folder", false }, { "missing", false }, { "file-link", true },
        { "folder-link", true }, { "dangling", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::is_link_or_junction(dir.filePath(QString::fromLatin1(c.name))), c.link);
    }
}

TEST(FileOps, FlushToDiskKeepsTheData)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("buffered");
    platform::flush_to_disk(file);
    file.close();
    EXPECT_EQ(test::read_file(dir.filePath(QStringLiteral("data"))), "buffered");
}

TEST(InstanceLock, SecondHolderIsRefusedUntilClosed)
{
    // an id of its own keeps this test apart from every other lock
    const QString id = QStringLiteral("%1").arg(quintptr(&id), 24, 16, QLatin1Char('0')).right(24);
    platform::InstanceLock first(id);
    try {
        platform::InstanceLock second(id);
        ADD_FAILURE() << "acquired twice";
    } catch (const OperationError& error) {
        EXPECT_EQ(error.message(),
            QStringLiteral("TARVO-Spielbericht läuft bereits oder wird gerade aktualisiert. "
                           "Bitte zuerst die andere Instanz schließen."));
    }
    first.close();
    first.close();
    platform::InstanceLock third(id);
}

TEST(ProcessWait, NoSuchProcessIsGone)
{
    // pid_max on Linux is at most 4194304, so this id never names a process
    platform::wait_for_process(2000000000, 5);
}
