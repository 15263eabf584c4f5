#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

namespace tarvo::test {

// Whether the tests run in CI (CI=true), whose setup installs everything the tests need.
bool in_ci();

// The folder tests/data of the source tree.
QString data_path(const QString& name = {});

// Reads a whole file; fails the test when it cannot.
QByteArray read_file(const QString& path);

// Writes a whole file, creating its folder.
void write_file(const QString& path, const QByteArray& data);

// Runs a program to its end (one minute at most; a hang fails the test).
struct ProcessResult {
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
};
ProcessResult run_process(const QString& program, const QStringList& args);

// The same with these variables changed (an empty value unsets one) in the child's environment.
ProcessResult run_process(
    const QString& program, const QStringList& args, const QList<std::pair<QString, QString>>& environment);

// The same with standard output and error as UTF-8 text.
struct TextResult {
    int exit_code = -1;
    QString out;
    QString err;
};
TextResult run_text(const QString& program, const QStringList& args);

// Every file below a folder (hidden ones too) by its relative path, with its content.
QMap<QString, QByteArray> snapshot(const QString& folder);

// A process id that no process has any more.
qint64 ended_pid();

} // namespace tarvo::test

// Leaves a test that needs what this machine lacks (`missing` says what, empty when nothing is):
// skipped on a developer's machine, failed in CI.
#define TARVO_REQUIRE_PRESENT(missing)                                                                                 \
    do {                                                                                                               \
        if (const QString tarvo_missing_ = (missing); !tarvo_missing_.isEmpty()) {                                     \
            if (::tarvo::test::in_ci())                                                                                \
                GTEST_FAIL() << tarvo_missing_.toStdString();                                                          \
            else                                                                                                       \
                GTEST_SKIP() << tarvo_missing_.toStdString();                                                          \
        }                                                                                                              \
    } while (false)
