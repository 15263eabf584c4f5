#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tarvo::test {

// The folder tests/data of the source tree.
QString data_path(const QString& name = {});

// Reads a whole file; fails the test when it cannot.
QByteArray read_file(const QString& path);

// Writes a whole file, creating its folder.
void write_file(const QString& path, const QByteArray& data);

}  // namespace tarvo::test
