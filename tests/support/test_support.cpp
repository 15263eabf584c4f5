#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace tarvo::test {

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

} // namespace tarvo::test
