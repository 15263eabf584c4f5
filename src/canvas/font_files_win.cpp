#include "canvas/font_files.h"

#include <windows.h>

namespace tarvo::canvas {

QString font_folder()
{
    wchar_t buffer[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return QStringLiteral("C:/Windows/Fonts");
    return QString::fromWCharArray(buffer, int(n)).replace(QLatin1Char('\\'), QLatin1Char('/'))
        + QStringLiteral("/Fonts");
}

QString regular_font_name()
{
    return QStringLiteral("segoeui.ttf");
}
QString bold_font_name()
{
    return QStringLiteral("segoeuib.ttf");
}

} // namespace tarvo::canvas
