#include "pdf_writers.h"

#include "core/errors.h"

#include <QBuffer>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace tarvo::samples {

namespace {

QFont font_for(const Cell& cell)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(cell.size);
    font.setBold(cell.bold);
    return font;
}

} // namespace

QByteArray qt_pdf(const std::vector<Page>& pages, const QString& title, const QByteArray& created)
{
    // another font may map U+00A0 to the space glyph, and the separator rows would read as blanks
    if (QFontInfo(QFont(QStringLiteral("DejaVu Sans"))).family() != QStringLiteral("DejaVu Sans"))
        throw OperationError(
            QStringLiteral("Die Schrift „DejaVu Sans“ ist nicht installiert (Paket fonts-dejavu-core)."));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72); // painter units are PDF points
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("make-sample-reports"));
        QPainter painter(&writer);
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            painter.setPen(QPen(Qt::black, 0.5));
            for (const Rule& r : pages[i].rules)
                painter.drawLine(QPointF(r.x1, r.y1), QPointF(r.x2, r.y2));
            for (const Cell& cell : pages[i].cells) {
                const QFont font = font_for(cell);
                painter.setFont(font);
                double x = cell.x;
                if (cell.right)
                    x -= QFontMetricsF(font, &writer).horizontalAdvance(cell.text);
                painter.drawText(QPointF(x, cell.y), cell.text);
            }
        }
        painter.end();
    }
    QByteArray bytes = buffer.data();
    // same length, so the cross-reference offsets stay right
    static const QRegularExpression stamp(QStringLiteral("/CreationDate \\(D:[0-9]{14}"));
    const auto m = stamp.match(QString::fromLatin1(bytes));
    if (m.hasMatch() && created.size() == 14)
        bytes.replace(m.capturedStart(), m.capturedLength(), "/CreationDate (D:" + created);
    return bytes;
}

} // namespace tarvo::samples
