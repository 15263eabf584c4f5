#include "pdf_writers.h"
#include "truetype_font.h"

#include <QCryptographicHash>

#include <array>
#include <map>
#include <optional>
#include <set>

namespace tarvo::samples {

namespace {

// Hand-written PDF: a second producer that shares no code with Qt's PDF engine.

char win_ansi(QChar c)
{
    static const std::map<char32_t, unsigned char> codes = [] {
        std::map<char32_t, unsigned char> m;
        for (int code = 255; code >= 1; --code)
            if (const char32_t u = win_ansi_character((unsigned char)code))
                m[u] = (unsigned char)code;
        return m;
    }();
    const auto it = codes.find(c.unicode());
    return it == codes.end() ? '?' : char(it->second);
}

QByteArray encode(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes.append(win_ansi(c));
    return bytes;
}

// Helvetica advance widths (per 1000 em) of what the report right-aligns: digits and punctuation
double helvetica_width(const QByteArray& bytes, bool bold)
{
    double w = 0;
    for (const char c : bytes) {
        if (c >= '0' && c <= '9')
            w += 556;
        else if (c == ',' || c == '.' || c == ' ')
            w += 278;
        else if (c == ':')
            w += bold ? 333 : 278;
        else
            w += 556;
    }
    return w;
}

QByteArray num(double v)
{
    return QByteArray::number(v, 'f', 2);
}

// RC4 is only in OpenSSL's legacy provider, and the standard security handler needs nothing more
QByteArray rc4(const QByteArray& key, const QByteArray& data)
{
    std::array<unsigned char, 256> s;
    for (int i = 0; i < 256; ++i)
        s[size_t(i)] = (unsigned char)i;
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[size_t(i)] + (unsigned char)key[i % key.size()]) & 0xFF;
        std::swap(s[size_t(i)], s[size_t(j)]);
    }
    QByteArray out = data;
    for (qsizetype n = 0, i = 0, j = 0; n < out.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[size_t(i)]) & 0xFF;
        std::swap(s[size_t(i)], s[size_t(j)]);
        out[n] = char((unsigned char)out[n] ^ s[(s[size_t(i)] + s[size_t(j)]) & 0xFF]);
    }
    return out;
}

QByteArray md5(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

const QByteArray PADDING = QByteArray::fromHex("28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A");

QByteArray padded(const QByteArray& password)
{
    return (password + PADDING).left(32);
}

QByteArray le_bytes(quint32 v, int count)
{
    QByteArray b;
    for (int i = 0; i < count; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

class PlainDocument {
public:
    explicit PlainDocument(const QByteArray& id)
        : m_id(id)
    {
    }

    void encrypt_with(const QByteArray& user_password)
    {
        const QByteArray owner = md5(padded(user_password + "-owner")).left(5);
        m_owner_entry = rc4(owner, padded(user_password));
        m_key = md5(padded(user_password) + m_owner_entry + le_bytes(quint32(PERMISSIONS), 4) + m_id).left(5);
        m_user_entry = rc4(m_key, PADDING);
    }

    static QByteArray literal(const QByteArray& bytes)
    {
        QByteArray s = bytes;
        s.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        return '(' + s + ')';
    }

    // a string of a dictionary; encrypted ones are written as hex of the object's RC4 stream
    QByteArray string(int object, const QByteArray& bytes) const
    {
        if (m_key.isEmpty())
            return literal(bytes);
        return '<' + rc4(object_key(object), bytes).toHex() + '>';
    }

    void add(int object, const QByteArray& body) { m_objects[object] = body; }

    // `entries` are further keys of the stream dictionary, such as a filter
    void add_stream(int object, const QByteArray& data, const QByteArray& entries = {})
    {
        const QByteArray bytes = m_key.isEmpty() ? data : rc4(object_key(object), data);
        m_objects[object]
            = "<< /Length " + QByteArray::number(bytes.size()) + entries + " >>\nstream\n" + bytes + "\nendstream";
    }

    QByteArray finish(int info)
    {
        int encrypt = 0;
        if (!m_key.isEmpty()) {
            encrypt = m_objects.rbegin()->first + 1;
            m_objects[encrypt] = "<< /Filter /Standard /V 1 /R 2 /O <" + m_owner_entry.toHex() + "> /U <"
                + m_user_entry.toHex() + "> /P " + QByteArray::number(PERMISSIONS) + " >>";
        }
        QByteArray out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
        std::map<int, qsizetype> offsets;
        for (const auto& [n, body] : m_objects) {
            offsets[n] = out.size();
            out += QByteArray::number(n) + " 0 obj\n" + body + "\nendobj\n";
        }
        const int count = m_objects.rbegin()->first + 1;
        const qsizetype xref = out.size();
        out += "xref\n0 " + QByteArray::number(count) + "\n0000000000 65535 f \n";
        for (int n = 1; n < count; ++n)
            out += QByteArray::number(offsets[n]).rightJustified(10, '0') + " 00000 n \n";
        out += "trailer\n<< /Size " + QByteArray::number(count) + " /Root 1 0 R /Info " + QByteArray::number(info)
            + " 0 R /ID [<" + m_id.toHex() + "> <" + m_id.toHex() + ">]";
        if (encrypt)
            out += " /Encrypt " + QByteArray::number(encrypt) + " 0 R";
        out += " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return out;
    }

private:
    static constexpr qint32 PERMISSIONS = -4;

    QByteArray object_key(int object) const
    {
        return md5(m_key + le_bytes(quint32(object), 3) + le_bytes(0, 2)).left(10);
    }

    QByteArray m_id;
    QByteArray m_key;
    QByteArray m_owner_entry;
    QByteArray m_user_entry;
    std::map<int, QByteArray> m_objects;
};

const QByteArray NBSPACE_ENCODING
    = "/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [160 /nbspace] >>";

const char* const LIBERATION_SANS[2] = { "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf" };

// zlib's stream without Qt's four-byte length in front: the FlateDecode filter
QByteArray flate(const QByteArray& data)
{
    return qCompress(data, 9).mid(4);
}

// Six capital letters before a subset font's name, derived from the document and the font.
QByteArray subset_tag(const QString& title, bool bold)
{
    const QByteArray digest = md5(title.toUtf8() + (bold ? "bold" : "regular"));
    QByteArray tag;
    for (int i = 0; i < 6; ++i)
        tag.append(char('A' + (unsigned char)digest[i] % 26));
    return tag;
}

// The drawn characters of one weight, plus the blanks a font must always carry.
std::set<char32_t> characters_of(const std::vector<Page>& pages, bool bold)
{
    std::set<char32_t> used = { U' ', U'\u00A0' };
    for (const Page& page : pages)
        for (const Cell& c : page.cells)
            if (c.bold == bold)
                for (const char b : encode(c.text))
                    if (const char32_t u = win_ansi_character((unsigned char)b))
                        used.insert(u);
    return used;
}

struct FontSet {
    QByteArray dictionary[2]; // regular, bold
    std::optional<EmbeddedFont> embedded[2];

    double width(const QByteArray& bytes, bool bold) const
    {
        if (!embedded[bold])
            return helvetica_width(bytes, bold);
        double w = 0;
        for (const char c : bytes)
            w += embedded[bold]->widths[(unsigned char)c];
        return w;
    }
};

// Adds the fonts' own objects from `next` on and returns the two font dictionaries.
FontSet fonts_for(PlainFont kind, const std::vector<Page>& pages, const QString& title, PlainDocument& doc, int next)
{
    FontSet set;
    for (const bool bold : { false, true }) {
        const QByteArray base = bold ? "/Helvetica-Bold" : "/Helvetica";
        switch (kind) {
        case PlainFont::helvetica_nbspace:
            set.dictionary[bold] = "<< /Type /Font /Subtype /Type1 /BaseFont " + base + ' ' + NBSPACE_ENCODING + " >>";
            break;
        case PlainFont::helvetica_win_ansi:
            set.dictionary[bold]
                = "<< /Type /Font /Subtype /Type1 /BaseFont " + base + " /Encoding /WinAnsiEncoding >>";
            break;
        case PlainFont::truetype_win_ansi: {
            const EmbeddedFont& font = set.embedded[bold].emplace(
                embed_truetype(QString::fromLatin1(LIBERATION_SANS[bold]), characters_of(pages, bold)));
            const QByteArray name = '/' + subset_tag(title, bold) + (bold ? "+LiberationSans-Bold" : "+LiberationSans");
            const int descriptor = next++, file = next++;
            QByteArray widths;
            for (int code = 32; code < 256; ++code)
                widths += QByteArray::number(font.widths[size_t(code)]) + (code % 16 == 15 ? "\n" : " ");
            set.dictionary[bold] = "<< /Type /Font /Subtype /TrueType /BaseFont " + name
                + " /FirstChar 32 /LastChar 255 /Widths [" + widths.trimmed() + "] /FontDescriptor "
                + QByteArray::number(descriptor) + " 0 R /Encoding /WinAnsiEncoding >>";
            doc.add(descriptor,
                "<< /Type /FontDescriptor /FontName " + name + " /Flags 32 /FontBBox ["
                    + QByteArray::number(font.bbox[0]) + ' ' + QByteArray::number(font.bbox[1]) + ' '
                    + QByteArray::number(font.bbox[2]) + ' ' + QByteArray::number(font.bbox[3])
                    + "] /ItalicAngle 0 /Ascent " + QByteArray::number(font.ascent) + " /Descent "
                    + QByteArray::number(font.descent) + " /CapHeight " + QByteArray::number(font.cap_height)
                    + " /StemV " + (bold ? "136" : "80") + " /FontFile2 " + QByteArray::number(file) + " 0 R >>");
            doc.add_stream(file, flate(font.program),
                " /Length1 " + QByteArray::number(font.program.size()) + " /Filter /FlateDecode");
            break;
        }
        }
    }
    return set;
}

const char* producer_name(PlainFont kind)
{
    switch (kind) {
    case PlainFont::helvetica_nbspace:
        return "make-sample-reports plain writer";
    case PlainFont::helvetica_win_ansi:
        return "make-sample-reports WinAnsi writer";
    case PlainFont::truetype_win_ansi:
        return "make-sample-reports WinAnsi TrueType writer";
    }
    return "";
}

} // namespace

QByteArray plain_pdf(
    const std::vector<Page>& pages, const QString& title, PlainFont font_kind, const QByteArray& user_password)
{
    PlainDocument doc(md5(title.toUtf8()));
    if (!user_password.isEmpty())
        doc.encrypt_with(user_password);

    constexpr int CATALOG = 1, PAGES = 2, REGULAR = 3, BOLD = 4, INFO = 5, FIRST_PAGE = 6;
    const FontSet fonts = fonts_for(font_kind, pages, title, doc, FIRST_PAGE + 2 * int(pages.size()));
    doc.add(CATALOG, "<< /Type /Catalog /Pages 2 0 R >>");
    doc.add(REGULAR, fonts.dictionary[0]);
    doc.add(BOLD, fonts.dictionary[1]);
    doc.add(INFO,
        "<< /Title " + doc.string(INFO, encode(title)) + " /Producer " + doc.string(INFO, producer_name(font_kind))
            + " >>");
    QByteArray kids;
    for (size_t i = 0; i < pages.size(); ++i) {
        const int page_object = FIRST_PAGE + 2 * int(i);
        kids += QByteArray::number(page_object) + " 0 R ";
        QByteArray content = "0.5 w\n";
        for (const Rule& r : pages[i].rules)
            content += num(r.x1) + ' ' + num(PAGE_HEIGHT - r.y1) + " m " + num(r.x2) + ' ' + num(PAGE_HEIGHT - r.y2)
                + " l S\n";
        for (const Cell& c : pages[i].cells) {
            const QByteArray bytes = encode(c.text);
            double x = c.x;
            if (c.right)
                x -= fonts.width(bytes, c.bold) * c.size / 1000;
            content += "BT /" + QByteArray(c.bold ? "F2 " : "F1 ") + num(c.size) + " Tf " + num(x) + ' '
                + num(PAGE_HEIGHT - c.y) + " Td " + PlainDocument::literal(bytes) + " Tj ET\n";
        }
        doc.add(page_object,
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(PAGE_WIDTH) + ' ' + num(PAGE_HEIGHT)
                + "] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents " + QByteArray::number(page_object + 1)
                + " 0 R >>");
        doc.add_stream(page_object + 1, content);
    }
    doc.add(PAGES,
        "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(qsizetype(pages.size())) + " >>");
    return doc.finish(INFO);
}

} // namespace tarvo::samples
