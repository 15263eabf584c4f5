#include "ui/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>

namespace tarvo::ui {

namespace {

const QString SEGOE_UI_FAMILY = QStringLiteral("Segoe UI");

// Asked once per run: the answer runs fontconfig's substitution rules on Linux, and the fonts
// installed in the system do not change for Qt while the program runs (the graphics' own font
// files, added later, are not Segoe UI or are the system's Segoe UI)
bool segoe_ui_installed()
{
    static const bool installed = QFontDatabase::hasFamily(SEGOE_UI_FAMILY);
    return installed;
}

} // namespace

QFont ui_font(int point_size, bool bold)
{
    const QString& segoe = SEGOE_UI_FAMILY;
    QFont font = segoe_ui_installed() ? QFont(segoe) : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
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
    : m_thread([] { segoe_ui_installed(); })
{
}

FontDatabaseLoad::~FontDatabaseLoad()
{
    m_thread.join();
}

} // namespace tarvo::ui
