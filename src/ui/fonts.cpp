#include "ui/fonts.h"

#include <QFontDatabase>

namespace tarvo::ui {

QFont ui_font(int point_size, bool bold)
{
    const QString segoe = QStringLiteral("Segoe UI");
    QFont font = QFontDatabase::hasFamily(segoe) ? QFont(segoe) : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (font.family() != segoe)
        font.setStyleHint(QFont::SansSerif);
    font.setPointSize(point_size);
    font.setBold(bold);
    return font;
}

} // namespace tarvo::ui
