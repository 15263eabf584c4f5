#include "canvas/font_files.h"

namespace tarvo::canvas {

// Open Sans (fonts-open-sans): a freely licensed humanist sans-serif close to Segoe UI.
QString font_folder()
{
    return QStringLiteral("/usr/share/fonts/truetype/open-sans");
}
QString regular_font_name()
{
    return QStringLiteral("OpenSans-Regular.ttf");
}
QString bold_font_name()
{
    return QStringLiteral("OpenSans-Bold.ttf");
}

} // namespace tarvo::canvas
