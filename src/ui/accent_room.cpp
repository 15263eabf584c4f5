#include "ui/accent_room.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

namespace tarvo::ui {

namespace {

// the part of the label's top margin that was added here, so that a font change replaces it
const char* const ADDED = "tarvo_accent_room";

class AccentRoom : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange)
            if (auto* label = qobject_cast<QLabel*>(watched))
                fit_accents(label);
        return false;
    }
};

} // namespace

int accent_overflow(const QFont& font)
{
    const QFontMetrics metrics(font);
    return std::max(0, -metrics.tightBoundingRect(QStringLiteral("ÄÖÜ")).top() - metrics.ascent());
}

void fit_accents(QLabel* label)
{
    QMargins margins = label->contentsMargins();
    const int added = label->property(ADDED).toInt();
    const int own = margins.top() - added;
    const int needed = std::max(0, accent_overflow(label->font()) - own);
    if (needed == added)
        return;
    margins.setTop(own + needed);
    label->setContentsMargins(margins);
    label->setProperty(ADDED, needed);
}

void keep_accents_visible(QApplication& application)
{
    application.installEventFilter(new AccentRoom(&application));
}

} // namespace tarvo::ui
