#include "source_documents.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <set>

namespace tarvo::samples {

namespace {

const QString GAP_TEXT = QString(QChar(0x00A0));

// The cells of one printed row (one baseline), in drawing order.
struct Row {
    double y = 0;
    std::vector<const Cell*> cells;
    double size() const
    {
        double s = 0;
        for (const Cell* c : cells)
            s = std::max(s, c->size);
        return s;
    }
};

std::vector<Row> rows_of(const Page& page)
{
    std::map<double, Row> by_y;
    for (const Cell& c : page.cells) {
        Row& row = by_y[c.y];
        row.y = c.y;
        row.cells.push_back(&c);
    }
    std::vector<Row> rows;
    for (auto& [y, row] : by_y)
        rows.push_back(std::move(row));
    return rows;
}

QString pt(double v)
{
    return QString::number(v, 'f', 2) + QStringLiteral("pt");
}

QString xml(const QString& text)
{
    return QString(text)
        .replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"))
        .replace(GAP_TEXT, QStringLiteral("&#160;"));
}

QString font_css(const Cell& c)
{
    return QStringLiteral("font-size:%1;font-weight:%2").arg(pt(c.size), QLatin1String(c.bold ? "bold" : "normal"));
}

const char* HTML_HEAD = "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\"><title>Spielbericht</title>\n"
                        "<style>@page { size: A4; margin: 0 } body { margin: 0; font-family: 'DejaVu Sans'; } "
                        ".page { position: relative; height: 841pt; overflow: hidden; break-after: page; } "
                        ".sheet { break-after: page; } table { font-size: 1pt; } "
                        "td { padding: 0; white-space: nowrap; overflow: visible; line-height: 1; } "
                        ".cell { position: absolute; white-space: nowrap; line-height: 1; }</style></head><body>\n";

} // namespace

QByteArray html_table(const std::vector<Page>& pages)
{
    QString out = QString::fromUtf8(HTML_HEAD);
    for (const Page& page : pages) {
        // the columns run between the anchors of all cells: a cell starts its column or ends it
        std::set<double> edges { 0, PAGE_WIDTH };
        for (const Cell& c : page.cells)
            edges.insert(c.x);
        const std::vector<double> bounds(edges.begin(), edges.end());
        const auto column_of = [&bounds](const Cell& c) {
            const auto at = qsizetype(std::lower_bound(bounds.begin(), bounds.end(), c.x) - bounds.begin());
            return c.right ? at - 1 : at;
        };
        out += QStringLiteral(
            "<div class=\"sheet\"><table style=\"table-layout:fixed;border-collapse:collapse;width:%1\">"
            "<colgroup>")
                   .arg(pt(PAGE_WIDTH));
        for (size_t i = 0; i + 1 < bounds.size(); ++i)
            out += QStringLiteral("<col style=\"width:%1\">").arg(pt(bounds[i + 1] - bounds[i]));
        out += QStringLiteral("</colgroup>\n");
        const std::vector<Row> rows = rows_of(page);
        double top = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            const Row& row = rows[r];
            const double bottom = r + 1 < rows.size() ? rows[r + 1].y - rows[r + 1].size() : row.y + 4;
            const double row_top = row.y - row.size();
            if (r == 0)
                out += QStringLiteral("<tr style=\"height:%1\"><td colspan=\"%2\"></td></tr>\n")
                           .arg(pt(row_top))
                           .arg(bounds.size() - 1);
            top = row_top;
            // a cell's text and alignment by its first column; a right-aligned cell spans the empty
            // columns before its end, since its text overflows a narrow column to the right
            struct Slot {
                QString html;
                bool right = false;
                qsizetype span = 1;
            };
            std::map<qsizetype, Slot> cells;
            for (const Cell* c : row.cells) {
                Slot& slot = cells[column_of(*c)];
                slot.html += QStringLiteral("<span style=\"%1\">%2</span>").arg(font_css(*c), xml(c->text));
                slot.right = c->right;
            }
            std::map<qsizetype, Slot> spanned;
            for (auto it = cells.begin(); it != cells.end(); ++it) {
                qsizetype first = it->first;
                if (it->second.right) {
                    const qsizetype before = it == cells.begin() ? -1 : std::prev(it)->first;
                    while (first - 1 > before && bounds[size_t(it->first + 1)] - bounds[size_t(first)] < 36)
                        --first;
                }
                Slot slot = it->second;
                slot.span = it->first - first + 1;
                spanned[first] = slot;
            }
            out += QStringLiteral("<tr style=\"height:%1\">").arg(pt(std::max(bottom - top, row.size())));
            for (qsizetype col = 0; col + 1 < qsizetype(bounds.size());) {
                const auto it = spanned.find(col);
                if (it == spanned.end()) {
                    out += QStringLiteral("<td></td>");
                    ++col;
                    continue;
                }
                out += QStringLiteral("<td colspan=\"%1\" style=\"text-align:%2\">%3</td>")
                           .arg(it->second.span)
                           .arg(QLatin1String(it->second.right ? "right" : "left"), it->second.html);
                col += it->second.span;
            }
            out += QStringLiteral("</tr>\n");
        }
        out += QStringLiteral("</table></div>\n");
    }
    out += QStringLiteral("</body></html>\n");
    return out.toUtf8();
}

QByteArray html_floating(const std::vector<Page>& pages)
{
    QString out = QString::fromUtf8(HTML_HEAD);
    for (const Page& page : pages) {
        out += QStringLiteral("<div class=\"page\">\n");
        QString placed;
        double flow = 0; // the bottom of the last heading in the page's flow
        for (const Row& row : rows_of(page)) {
            const bool heading = row.cells.size() == 2 && !row.cells[0]->right && !row.cells[1]->right
                && row.cells[0]->x < row.cells[1]->x;
            if (heading) {
                // in the flow: the left half as text, the right half floating to the right edge
                const Cell& left = *row.cells[0];
                const Cell& right = *row.cells[1];
                const double height = row.size() * 1.25;
                const double top = row.y - row.size();
                out += QStringLiteral(
                    "<div style=\"margin-top:%1;height:%2;line-height:%2;padding-left:%3\">"
                    "<span style=\"float:right;width:%4;%5\">%6</span><span style=\"%7\">%8</span></div>\n")
                           .arg(pt(std::max(top - flow, 0.0)), pt(height), pt(left.x), pt(PAGE_WIDTH - right.x),
                               font_css(right), xml(right.text), font_css(left), xml(left.text));
                flow = std::max(top, flow) + height;
                continue;
            }
            for (const Cell* c : row.cells) {
                const QString where = c->right ? QStringLiteral("right:%1").arg(pt(PAGE_WIDTH - c->x))
                                               : QStringLiteral("left:%1").arg(pt(c->x));
                placed += QStringLiteral("<span class=\"cell\" style=\"top:%1;%2;%3\">%4</span>\n")
                              .arg(pt(c->y - c->size * 0.93), where, font_css(*c), xml(c->text));
            }
        }
        out += placed + QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body></html>\n");
    return out.toUtf8();
}

QByteArray flat_odt(const std::vector<Page>& pages)
{
    QString styles, body;
    std::set<QString> text_styles;
    int paragraph = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        const std::vector<Row> rows = rows_of(pages[p]);
        for (size_t r = 0; r < rows.size(); ++r) {
            const Row& row = rows[r];
            const double next = r + 1 < rows.size() ? rows[r + 1].y : row.y + row.size();
            const QString name = QStringLiteral("R%1").arg(++paragraph);
            // the row's baseline sits at its line's bottom less the descent; the first row carries the top gap
            const double before = r == 0 ? row.y - row.size() : 0;
            std::vector<const Cell*> cells = row.cells;
            std::sort(cells.begin(), cells.end(), [](const Cell* a, const Cell* b) { return a->x < b->x; });
            QString stops;
            for (const Cell* c : cells)
                stops += QStringLiteral("<style:tab-stop style:position=\"%1\"%2/>")
                             .arg(pt(c->x), QLatin1String(c->right ? " style:type=\"right\"" : ""));
            styles += QStringLiteral("<style:style style:name=\"%1\" style:family=\"paragraph\">"
                                     "<style:paragraph-properties fo:line-height=\"%2\" fo:margin-top=\"%3\" "
                                     "fo:margin-bottom=\"0pt\" fo:margin-left=\"0pt\"%4><style:tab-stops>%5"
                                     "</style:tab-stops></style:paragraph-properties>"
                                     "<style:text-properties style:font-name=\"DejaVu Sans\" fo:font-size=\"%6\"/>"
                                     "</style:style>\n")
                          .arg(name, pt(std::max(next - row.y, row.size())), pt(before),
                              QLatin1String(p > 0 && r == 0 ? " fo:break-before=\"page\"" : ""), stops, pt(row.size()));
            body += QStringLiteral("<text:p text:style-name=\"%1\">").arg(name);
            for (const Cell* c : cells) {
                const QString span
                    = QStringLiteral("T%1%2").arg(int(c->size * 10)).arg(QLatin1String(c->bold ? "B" : ""));
                if (text_styles.insert(span).second)
                    styles
                        += QStringLiteral("<style:style style:name=\"%1\" style:family=\"text\"><style:text-properties "
                                          "style:font-name=\"DejaVu Sans\" fo:font-size=\"%2\" fo:font-weight=\"%3\"/>"
                                          "</style:style>\n")
                               .arg(span, pt(c->size), QLatin1String(c->bold ? "bold" : "normal"));
                body += QStringLiteral("<text:tab/><text:span text:style-name=\"%1\">%2</text:span>")
                            .arg(span, xml(c->text).replace(QStringLiteral("&#160;"), GAP_TEXT));
            }
            body += QStringLiteral("</text:p>\n");
        }
    }
    const QString doc = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.3\" "
        "office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
        "<office:font-face-decls><style:font-face style:name=\"DejaVu Sans\" svg:font-family=\"'DejaVu Sans'\"/>"
        "</office:font-face-decls>\n<office:automatic-styles>\n"
        "<style:page-layout style:name=\"A4\"><style:page-layout-properties fo:page-width=\"%1\" "
        "fo:page-height=\"%2\" fo:margin-top=\"0pt\" fo:margin-bottom=\"0pt\" fo:margin-left=\"0pt\" "
        "fo:margin-right=\"0pt\"/></style:page-layout>\n%3</office:automatic-styles>\n"
        "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"A4\"/>"
        "</office:master-styles>\n<office:body><office:text>\n%4</office:text></office:body></office:document>\n")
                            .arg(pt(PAGE_WIDTH), pt(PAGE_HEIGHT), styles, body);
    return doc.toUtf8();
}

QByteArray postscript(const std::vector<Page>& pages, GapRows gap_rows)
{
    QByteArray out = "%!PS-Adobe-3.0\n%%Pages: " + QByteArray::number(qsizetype(pages.size()))
        + "\n%%BoundingBox: 0 0 595 842\n%%EndComments\n"
          "/Latin ISOLatin1Encoding 256 array copy dup 150 /endash put dup 45 /hyphen put def\n"
          "/latin { findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall "
          "/Encoding Latin def currentdict end definefont pop } def\n"
          "/R /Helvetica latin /B /Helvetica-Bold latin\n"
          "/L { moveto show } def\n/E { 3 -1 roll dup stringwidth pop 4 -1 roll exch sub 3 -1 roll moveto show } def\n"
          "<< /PageSize [595.28 841.89] >> setpagedevice\n";
    for (size_t p = 0; p < pages.size(); ++p) {
        const QByteArray number = QByteArray::number(qsizetype(p + 1));
        out += "%%Page: " + number + " " + number + "\n";
        out += "0.5 setlinewidth\n";
        for (const Rule& r : pages[p].rules)
            out += QByteArray::number(r.x1, 'f', 2) + " " + QByteArray::number(PAGE_HEIGHT - r.y1, 'f', 2) + " moveto "
                + QByteArray::number(r.x2, 'f', 2) + " " + QByteArray::number(PAGE_HEIGHT - r.y2, 'f', 2)
                + " lineto stroke\n";
        for (const Cell& c : pages[p].cells) {
            if (gap_rows == GapRows::none && c.text == GAP_TEXT)
                continue;
            QByteArray text = QString(c.text).replace(QChar(0x2013), QChar(0x96)).toLatin1();
            if (gap_rows == GapRows::space && c.text == GAP_TEXT)
                text = " ";
            text.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
            out += QByteArray(c.bold ? "/B" : "/R") + " findfont " + QByteArray::number(c.size, 'f', 1)
                + " scalefont setfont (" + text + ") " + QByteArray::number(c.x, 'f', 2) + " "
                + QByteArray::number(PAGE_HEIGHT - c.y, 'f', 2) + (c.right ? " E\n" : " L\n");
        }
        out += "showpage\n";
    }
    out += "%%EOF\n";
    return out;
}

} // namespace tarvo::samples
