#pragma once

#include "fuzz_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace tarvo::fuzz {

// A data folder of this fuzzing process holding one file, rewritten for every input (the readers
// take a folder); its path.
inline QString folder_with(const QString& name, const std::uint8_t* data, std::size_t size)
{
    static const QString folder = [] {
        const QString path
            = QDir::temp().filePath(QStringLiteral("tarvo-fuzz-%1").arg(QCoreApplication::applicationPid()));
        QDir().mkpath(path);
        return path;
    }();
    QFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes_of(data, size));
    return folder;
}

} // namespace tarvo::fuzz
