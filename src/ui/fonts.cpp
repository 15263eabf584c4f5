#include "ui/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>

namespace tarvo::ui {

namespace {

const QString SEGOE_UI_FAMILY = QStringLiteral("Segoe UI");

} // namespace

QFont ui_font(int point_size, bool bold)
{
    const QString& segoe = SEGOE_UI_FAMILY;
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

FontDatabaseLoad::FontDatabaseLoad()
    // QFontDatabase is thread-safe; the GUI thread's first look-up waits for this one
    : m_thread([] { QFontDatabase::hasFamily(SEGOE_UI_FAMILY); })
{
}

FontDatabaseLoad::~FontDatabaseLoad()
{
    m_thread.join();
}

} // namespace tarvo::ui
