#include "layout/text_drawing.h"

#include "canvas/lanczos.h"
#include "core/errors.h"

#include <QImage>
#include <QRegularExpression>

#include <cmath>

namespace tarvo::layout {

using canvas::round_half_even;

namespace {

const QRegularExpression& white_space()
{
    static const QRegularExpression re(QStringLiteral("\\s+"));
    return re;
}

QStringList words_of(const QString& text)
{
    return text.split(white_space(), Qt::SkipEmptyParts);
}

// Distance from the top of the line's glyph box down to its baseline.
double baseline_of(const QFontMetricsF& metrics, const QString& line)
{
    const QRectF ink = metrics.tightBoundingRect(line);
    return ink.isNull() ? 0.0 : -ink.top();
}

// Draws one line with its pen origin at `left` and the top of its glyph box at `top`.
void draw_line(QPainter& p, const TextStyle& style, const QString& line, double left, double top)
{
    if (line.isEmpty())
        return;
    p.setFont(style.face.font);
    p.setPen(style.color);
    p.drawText(QPointF(left, top + baseline_of(style.face.metrics, line)), line);
}

// The line drawn into its own ink image, then squeezed horizontally to `width`.
QImage squeezed_ink(const TextStyle& style, const QString& line, int ink_width, int width)
{
    QImage ink(ink_width, style.face.size + 12, QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    {
        QPainter ip(&ink);
        ip.setRenderHint(QPainter::TextAntialiasing);
        draw_line(ip, style, line, 0, 0);
    }
    return canvas::resize_lanczos(ink, width, ink.height());
}

} // namespace

double align_factor(const QString& align)
{
    if (align == QStringLiteral("mitte"))
        return 0.5;
    if (align == QStringLiteral("rechts"))
        return 1.0;
    return 0.0;
}

QStringList text_lines(const QFontMetricsF& metrics, const QString& text, double width, int lines)
{
    if (lines <= 1) {
        // one unbroken line: line breaks in the text cannot be drawn, they become blanks
        QString line = text;
        line.replace(QLatin1String("\r\n"), QLatin1String(" "));
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        line.replace(QLatin1Char('\r'), QLatin1Char(' '));
        return { line };
    }
    QStringList done;
    QString current;
    for (const QString& word : words_of(text)) {
        if (!current.isEmpty() && int(done.size()) < lines - 1
            && metrics.horizontalAdvance(current + QLatin1Char(' ') + word) > width) {
            done.append(current);
            current = word;
        } else {
            current = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        }
    }
    done.append(current);
    return done;
}

QStringList paragraph_lines(const QFontMetricsF& metrics, const QString& text, double width)
{
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines;
    for (const QString& piece : normalised.split(QLatin1Char('\n'))) {
        if (piece.trimmed().isEmpty()) {
            lines.append(QString());
            continue;
        }
        QString current;
        for (const QString& word : words_of(piece)) {
            if (!current.isEmpty() && metrics.horizontalAdvance(current + QLatin1Char(' ') + word) > width) {
                lines.append(current);
                current.clear();
            }
            // a line widens with every character, so a word that fits whole needs no character checks
            if (metrics.horizontalAdvance(current + word) <= width) {
                current += word;
            } else {
                for (qsizetype i = 0; i < word.size();) {
                    // one code point at a time, so a surrogate pair is never split
                    const qsizetype n = word[i].isHighSurrogate() && i + 1 < word.size() ? 2 : 1;
                    const QString ch = word.mid(i, n);
                    if (!current.isEmpty() && metrics.horizontalAdvance(current + ch) > width) {
                        lines.append(current);
                        current.clear();
                    }
                    current += ch;
                    i += n;
                }
            }
            current += QLatin1Char(' ');
        }
        const QString last = current.trimmed();
        if (!last.isEmpty())
            lines.append(last);
    }
    return lines;
}

void draw_text(RenderContext& ctx, QPainter& p, const TextStyle& style, const QString& text, const QRectF& box)
{
    const Face& face = style.face;
    const QStringList lines = text_lines(face.metrics, text, box.width(), style.lines);
    for (int j = 0; j < int(lines.size()); ++j) {
        const QString& line = lines[j];
        const double advance = face.metrics.horizontalAdvance(line);
        const double ink = std::ceil(advance) + 4;
        if (!(ink <= 16000)) // before it becomes an int: a long text may measure beyond int
            throw InputError(QStringLiteral("Text ist zu lang."));
        const int ink_width = std::max(1, int(ink));
        const int top = round_half_even(box.y() + j * (face.size + 8));
        if (top + face.size > box.y() + box.height() + 1)
            ctx.warnings.append(style.label + QStringLiteral(": Schrift höher als das Textfeld."));
        if (ink_width > box.width()) {
            const int width = std::max(1, round_half_even(box.width()));
            const QImage squeezed = squeezed_ink(style, line, ink_width, width);
            const int left = round_half_even(box.x() + (box.width() - squeezed.width()) * style.align);
            p.drawImage(QPoint(left, top), squeezed);
        } else {
            const int left = round_half_even(box.x() + (box.width() - ink_width) * style.align);
            draw_line(p, style, line, left, top);
        }
    }
}

void draw_paragraph(RenderContext& ctx, QPainter& p, const TextStyle& style, const QString& text, double w, double h)
{
    const Face& face = style.face;
    const QStringList lines = paragraph_lines(face.metrics, text, w);
    const int line_height = face.size + 8;
    if (!lines.isEmpty() && double(lines.size() - 1) * line_height + face.size > h + 1)
        ctx.warnings.append(style.label
            + QStringLiteral(": Bericht passt nicht ins Textfeld. Feld vergrößern, Schrift "
                             "verkleinern oder Bericht kürzen."));
    for (int j = 0; j < int(lines.size()); ++j) {
        if (j * line_height + face.size > h + 1)
            break;
        const double left = (w - face.metrics.horizontalAdvance(lines[j])) * style.align;
        draw_line(p, style, lines[j], left, j * line_height);
    }
}

} // namespace tarvo::layout
