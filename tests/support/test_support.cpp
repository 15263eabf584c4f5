#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace tarvo::test {

bool in_ci()
{
    return qEnvironmentVariable("CI") == QStringLiteral("true");
}

QString data_path(const QString& name)
{
    const QString root = qEnvironmentVariable("TARVO_TEST_DATA");
    return name.isEmpty() ? root : QDir(root).filePath(name);
}

QByteArray read_file(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void write_file(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(data);
}

ProcessResult run_process(const QString& program, const QStringList& args)
{
    return run_process(program, args, {});
}

ProcessResult run_process(
    const QString& program, const QStringList& args, const QList<std::pair<QString, QString>>& environment)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment) {
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }
    p.setProcessEnvironment(env);
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    return { p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError() };
}

TextResult run_text(const QString& program, const QStringList& args)
{
    const ProcessResult r = run_process(program, args);
    return { r.exit_code, QString::fromUtf8(r.out), QString::fromUtf8(r.err) };
}

QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = read_file(path);
    }
    return files;
}

qint64 ended_pid()
{
    QProcess p;
    p.start(QStringLiteral("/bin/true"), {});
    p.waitForStarted();
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

} // namespace tarvo::test
