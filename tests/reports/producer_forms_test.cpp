// Sample reports as other producers print them, and as viewers and re-prints change them, read to
// the record of the sample itself. tools/sample_reports/producer_forms.sh made the files.
#include "core/errors.h"
#include "core/json_form.h"
#include "reports/parser.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <map>

namespace tarvo::reports {
namespace {

using test::data_path;

std::string record_text(const MatchRecord& m)
{
    return json_text(to_json(m));
}

std::string sample_record(const QString& name)
{
    return record_text(parse(data_path(QStringLiteral("reports/") + name)));
}

struct FormCase {
    const char* form; // folder below tests/data/reports/producers
    QStringList samples;
};

const QStringList FORM_SAMPLES = { QStringLiteral("frauen_4er.pdf"), QStringLiteral("wechsel.pdf"),
    QStringLiteral("Sportwinner_6erMannschaft.pdf") };

const FormCase FORMS[] = {
    { "libreoffice", FORM_SAMPLES }, // rows of tab stops
    { "chromium-table", { QStringLiteral("frauen_4er.pdf"), QStringLiteral("wechsel.pdf") } },
    { "chromium-float", FORM_SAMPLES }, // the headings' right halves drawn before everything else
    { "ghostscript", FORM_SAMPLES },
    { "ghostscript-space-gaps", FORM_SAMPLES }, // the gap rows drawn as a plain blank
    { "ghostscript-no-gaps", FORM_SAMPLES }, // the gap rows not drawn at all
    { "ghostscript-round-trip", FORM_SAMPLES }, // pdf2ps + ps2pdf
    { "qpdf-object-streams", FORM_SAMPLES },
    { "qpdf-rotate-90", FORM_SAMPLES },
    { "qpdf-rotate-270", FORM_SAMPLES },
    { "cairo", FORM_SAMPLES }, // the gap rows' no-break space printed as a plain blank
    { "cairo-ghostscript-round-trip", FORM_SAMPLES },
};

TEST(ProducerForms, EveryFormGivesTheSampleRecord)
{
    for (const FormCase& c : FORMS) {
        for (const QString& sample : c.samples) {
            const QString file
                = QStringLiteral("reports/producers/") + QString::fromUtf8(c.form) + QLatin1Char('/') + sample;
            SCOPED_TRACE(file.toStdString());
            try {
                EXPECT_EQ(record_text(parse(data_path(file))), sample_record(sample));
            } catch (const InputError& e) {
                ADD_FAILURE() << e.message().toStdString();
            }
        }
    }
}

// The objects of a PDF as the hand-written writer lays it out ("N 0 obj\n…\nendobj"), with entries added
// to every page dictionary (a new /MediaBox replaces the old) and every content stream changed, written
// again with a new cross-reference table.
QByteArray rewritten(
    const QByteArray& pdf, const QByteArray& page_entries, const std::function<QByteArray(QByteArray)>& content)
{
    static const QRegularExpression object(
        QStringLiteral("(\\d+) 0 obj\\n(.*?)\\nendobj\\n"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression media_box(QStringLiteral("/MediaBox \\[[^]]*\\]"));
    static const QRegularExpression stream(QStringLiteral("^<< /Length \\d+ >>\\nstream\\n(.*)\\nendstream$"),
        QRegularExpression::DotMatchesEverythingOption);
    std::map<int, QByteArray> objects;
    const QString text = QString::fromLatin1(pdf);
    for (auto it = object.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        QByteArray body = m.captured(2).toLatin1();
        if (const auto s = stream.match(m.captured(2)); s.hasMatch()) {
            const QByteArray changed = content(s.captured(1).toLatin1());
            body = "<< /Length " + QByteArray::number(changed.size()) + " >>\nstream\n" + changed + "\nendstream";
        } else if (body.startsWith("<< /Type /Page ")) {
            if (page_entries.contains("/MediaBox"))
                body = QString::fromLatin1(body).remove(media_box).toLatin1();
            body.insert(15, page_entries + ' ');
        }
        objects[m.captured(1).toInt()] = body;
    }
    QByteArray out = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    for (const auto& [number, body] : objects) {
        offsets.push_back(out.size());
        out += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    const QByteArray size = QByteArray::number(qsizetype(objects.size() + 1));
    out += "xref\n0 " + size + "\n0000000000 65535 f \n";
    for (const qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + size + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QList<QByteArray> lines_of(const QByteArray& content)
{
    return content.split('\n');
}

QByteArray joined(const QList<QByteArray>& lines)
{
    return lines.join('\n');
}

// "BT /F1 8.00 Tf 40.00 700.89 Td (…) Tj ET" with its text matrix turned a quarter turn to the left
// about the page's lower right corner, so that the text runs up a landscape page
QByteArray turned_text(const QByteArray& content)
{
    static const QRegularExpression td(QStringLiteral("Tf ([0-9.]+) ([0-9.]+) Td"));
    QList<QByteArray> lines = lines_of(content);
    for (QByteArray& line : lines) {
        const auto m = td.match(QString::fromLatin1(line));
        if (!m.hasMatch())
            continue;
        const double x = m.captured(1).toDouble(), y = m.captured(2).toDouble();
        line.replace(m.capturedStart(), m.capturedLength(),
            "Tf 0 1 -1 0 " + QByteArray::number(841.89 - y, 'f', 2) + ' ' + QByteArray::number(x, 'f', 2) + " Tm");
    }
    return joined(lines);
}

// the text objects in the opposite order, the rules first
QByteArray reversed_text(const QByteArray& content)
{
    QList<QByteArray> rules, text;
    for (const QByteArray& line : lines_of(content))
        (line.startsWith("BT ") ? text : rules).append(line);
    std::reverse(text.begin(), text.end());
    return joined(rules + text);
}

TEST(ProducerForms, TurnedPagesAndDrawingOrderGiveTheSampleRecord)
{
    const auto same = [](QByteArray c) { return c; };
    const QByteArray landscape = "/MediaBox [0 0 841.89 595.28]";
    const struct {
        const char* name;
        QByteArray page;
        std::function<QByteArray(QByteArray)> content;
    } cases[] = {
        { "saved at 90 degrees", "/Rotate 90", same },
        { "saved at 180 degrees", "/Rotate 180", same },
        { "saved at 270 degrees", "/Rotate 270", same },
        { "text matrix turned on a landscape page", landscape, turned_text },
        { "turned text on a page shown upright", landscape + " /Rotate 270", turned_text },
        { "turned text on a page saved at 90 degrees", landscape + " /Rotate 90", turned_text },
        { "rows and cells drawn bottom to top, right to left", {}, reversed_text },
        { "both", "/Rotate 90", [](QByteArray c) { return reversed_text(turned_text(c)); } },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& sample : FORM_SAMPLES) {
        const QString source = data_path(QStringLiteral("reports/plain/") + sample);
        const QByteArray bytes = test::read_file(source);
        const std::string expected = sample_record(sample);
        for (const auto& c : cases) {
            SCOPED_TRACE(sample.toStdString() + ": " + c.name);
            const QString path = dir.filePath(sample);
            test::write_file(path, rewritten(bytes, c.page, c.content));
            try {
                EXPECT_EQ(record_text(parse(path)), expected);
            } catch (const InputError& e) {
                ADD_FAILURE() << e.message().toStdString();
            }
        }
    }
}

} // namespace
} // namespace tarvo::reports
