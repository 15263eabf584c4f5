// Labels one line high keep the dots of capital umlauts.
#include "ui/accent_room.h"
#include "ui/fonts.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

namespace tarvo::ui {
namespace {

// Pixels noticeably darker than the background.
int ink(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const int background = grey.pixelColor(grey.width() - 1, grey.height() - 1).red();
    int count = 0;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            count += grey.pixelColor(x, y).red() < background - 40;
    return count;
}

// The text as a label draws it, with room all round.
QImage drawn_freely(const QLabel& label)
{
    const QFontMetrics metrics(label.font());
    QImage picture(metrics.horizontalAdvance(label.text()) + 20, metrics.height() * 3, QImage::Format_RGB32);
    picture.fill(label.palette().color(QPalette::Window));
    QPainter painter(&picture);
    painter.setFont(label.font());
    painter.setPen(label.palette().color(QPalette::WindowText));
    painter.drawText(QPoint(10, metrics.height() + metrics.ascent()), label.text());
    return picture;
}

TEST(AccentRoom, ALabelOneLineHighShowsTheWholeUmlaut)
{
    struct Case {
        const char* what;
        QFont font;
        bool wrapped;
        bool selectable = false;
    };
    const Case cases[] = {
        { "program font", QFont(), false },
        { "wrapped status line", QFont(), true },
        { "heading", ui_font(20, true), false },
        { "selectable status line", QFont(), true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QLabel label(QStringLiteral("Überschrift ÄÖ"));
        label.setFont(c.font);
        label.setWordWrap(c.wrapped);
        if (c.selectable)
            label.setTextInteractionFlags(Qt::TextSelectableByMouse);
        label.setAutoFillBackground(true);
        label.ensurePolished(); // the test program keeps the room, as the program does
        label.resize(label.sizeHint().width(),
            label.heightForWidth(label.sizeHint().width()) > 0 ? label.heightForWidth(label.sizeHint().width())
                                                               : label.sizeHint().height());
        if (!c.selectable) {
            EXPECT_EQ(label.contentsMargins().top(), accent_overflow(c.font));
        }
        EXPECT_EQ(ink(label.grab().toImage()), ink(drawn_freely(label)));
    }
}

TEST(AccentRoom, TheRoomFollowsTheFontAndKeepsTheLabelsOwnMargin)
{
    QLabel label(QStringLiteral("Übermittlung bestätigt"));
    label.ensurePolished();
    const int small = accent_overflow(label.font());
    EXPECT_EQ(label.contentsMargins().top(), small);

    label.setFont(ui_font(20, true));
    EXPECT_EQ(label.contentsMargins().top(), accent_overflow(label.font()));
    label.setFont(QFont());
    EXPECT_EQ(label.contentsMargins().top(), small);

    // a selectable label keeps the room for every new text
    QLabel status(QStringLiteral("PDF auswählen."));
    status.setTextInteractionFlags(Qt::TextSelectableByMouse);
    status.setAutoFillBackground(true);
    status.ensurePolished();
    status.setText(QStringLiteral("Übermittlung bestätigt: Vielen Dank!"));
    status.resize(status.sizeHint());
    EXPECT_EQ(ink(status.grab().toImage()), ink(drawn_freely(status)));

    // a margin of the label's own that already holds the dots is left as it is
    QLabel padded(QStringLiteral("Übermittlung"));
    padded.setContentsMargins(3, small + 4, 3, 0);
    padded.ensurePolished();
    EXPECT_EQ(padded.contentsMargins(), QMargins(3, small + 4, 3, 0));
}

} // namespace
} // namespace tarvo::ui
