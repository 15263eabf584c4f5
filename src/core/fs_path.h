#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <string>

namespace tarvo {

// A Qt path as the standard library's path, through UTF-8 on every system.
inline std::filesystem::path fs_path(const QString& path)
{
    const QByteArray utf8 = path.toUtf8();
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(utf8.constData()), std::size_t(utf8.size())));
}

} // namespace tarvo
