#include "ui/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>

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

int chars_wide(const QWidget* widget, int chars, int padding)
{
    return widget->fontMetrics().averageCharWidth() * chars + padding;
}

} // namespace tarvo::ui
