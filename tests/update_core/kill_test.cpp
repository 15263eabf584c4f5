// An install in a child process killed at each of its steps: every program file stays whole.
#include "install_scene.h"
#include "test_support.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarvo;

namespace {

struct Run {
    bool finished_normally;
    int exit_code;
    QString output;
};

Run run_child(const test::InstallScene& scene, int kill_at, const QString& mode)
{
    QProcess child;
    child.start(QStringLiteral(TARVO_UPDATE_CHILD),
        { QStringLiteral("install"), scene.staged, scene.target, scene.backup, scene.data, QString::number(kill_at),
            mode });
    EXPECT_TRUE(child.waitForFinished(60000));
    return { child.exitStatus() == QProcess::NormalExit, child.exitCode(),
        QString::fromUtf8(child.readAllStandardOutput()) };
}

void kill_at_every_step(const QString& mode, int final_code)
{
    bool completed = false;
    for (int step = 1; step < 100 && !completed; ++step) {
        QTemporaryDir dir;
        const test::InstallScene scene(dir.path());
        const Run run = run_child(scene, step, mode);
        SCOPED_TRACE(run.output.toStdString());
        if (run.finished_normally) {
            // this step number is past the last step: the install ran to its end
            EXPECT_EQ(run.exit_code, final_code);
            EXPECT_EQ(final_code == 0 ? scene.differs_from_new() : scene.differs_from_old(), QString());
            EXPECT_GT(step, 10);
            completed = true;
            continue;
        }
        ASSERT_TRUE(run.output.startsWith(QStringLiteral("killed at "))) << run.output.toStdString();
        EXPECT_EQ(scene.each_old_or_new(), QString());
        if (QFileInfo::exists(QDir(scene.backup).filePath(QStringLiteral("update-status.json")))) {
            EXPECT_TRUE(scene.journal().is_object());
        }
    }
    EXPECT_TRUE(completed);
}

} // namespace

TEST(InstallKill, KilledAtEveryStepOfASuccessfulInstall)
{
    kill_at_every_step(QStringLiteral("ok"), 0);
}

TEST(InstallKill, KilledAtEveryStepOfARollback)
{
    kill_at_every_step(QStringLiteral("fail-start"), 3);
}
