#include "pdf_writers.h"

#include <QCryptographicHash>

#include <array>
#include <map>

namespace tarvo::samples {

namespace {

// Hand-written PDF: a second producer that shares no code with Qt's PDF engine.

char win_ansi(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    static const std::map<char16_t, unsigned char> extra
        = { { 0x2013, 0x96 }, { 0x2014, 0x97 }, { 0x201E, 0x84 }, { 0x201C, 0x93 }, { 0x20AC, 0x80 } };
    const auto it = extra.find(u);
    return it == extra.end() ? '?' : char(it->second);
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

    void add_stream(int object, const QByteArray& data)
    {
        const QByteArray bytes = m_key.isEmpty() ? data : rc4(object_key(object), data);
        m_objects[object] = "<< /Length " + QByteArray::number(bytes.size()) + " >>\nstream\n" + bytes + "\nendstream";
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

const QByteArray FONT_ENCODING
    = "/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [160 /nbspace] >>";

} // namespace

QByteArray plain_pdf(const std::vector<Page>& pages, const QString& title, const QByteArray& user_password)
{
    PlainDocument doc(md5(title.toUtf8()));
    if (!user_password.isEmpty())
        doc.encrypt_with(user_password);

    constexpr int CATALOG = 1, PAGES = 2, REGULAR = 3, BOLD = 4, INFO = 5, FIRST_PAGE = 6;
    doc.add(CATALOG, "<< /Type /Catalog /Pages 2 0 R >>");
    doc.add(REGULAR, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica " + FONT_ENCODING + " >>");
    doc.add(BOLD, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold " + FONT_ENCODING + " >>");
    doc.add(INFO,
        "<< /Title " + doc.string(INFO, encode(title)) + " /Producer "
            + doc.string(INFO, "make-sample-reports plain writer") + " >>");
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
                x -= helvetica_width(bytes, c.bold) * c.size / 1000;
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
