#include "ui/accent_room.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace tarvo::ui {

namespace {

// the part of the label's top margin that was added here, so that a font change replaces it
const char* const ADDED = "tarvo_accent_room";
// the least height of the first lines of a label's text document
const char* const FIRST_LINE_HEIGHT = "tarvo_first_line_height";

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

void keep_first_line_room(QTextDocument* document)
{
    const int height = document->property(FIRST_LINE_HEIGHT).toInt();
    QTextCursor cursor(document->firstBlock());
    QTextBlockFormat format = cursor.blockFormat();
    if (height == 0 || (format.lineHeightType() == QTextBlockFormat::MinimumHeight && format.lineHeight() == height))
        return;
    format.setLineHeight(height, QTextBlockFormat::MinimumHeight);
    cursor.setBlockFormat(format);
}

// A label whose text can be selected draws it through a text document clipped at the document's
// own top, where no margin of the label helps; there the first paragraph's lines are made higher
// (the extra height goes above the text), also after every new text.
void fit_document(QTextDocument* document, const QFont& font, int room)
{
    const bool hooked = document->property(FIRST_LINE_HEIGHT).isValid();
    document->setProperty(FIRST_LINE_HEIGHT, room > 0 ? QFontMetrics(font).height() + room : 0);
    if (!hooked)
        QObject::connect(
            document, &QTextDocument::contentsChanged, document, [document] { keep_first_line_room(document); });
    keep_first_line_room(document);
}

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
    const int overflow = accent_overflow(label->font());
    int needed = std::max(0, overflow - own);
    if (auto* document = label->findChild<QTextDocument*>()) {
        fit_document(document, label->font(), overflow);
        needed = 0;
    }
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
