// The reader's text keeps the printed rows whatever way a producer draws them.
#include "core/errors.h"
#include "reports/pdf_text.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

namespace tarvo::reports {
namespace {

// Names code 160 explicitly, so the byte A0 in a content stream is a no-break space by its glyph
// name. It is the default font of pdf_with.
const QByteArray HELVETICA_NBSPACE = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Type /Encoding "
                                     "/BaseEncoding /WinAnsiEncoding /Differences [160 /nbspace] >> >>";

// A PDF with `font` as /F1 and the given content stream per page; a non-empty `to_unicode` CMap
// is added to the font dictionary.
QByteArray pdf_with(
    const std::vector<QByteArray>& pages, QByteArray font = HELVETICA_NBSPACE, const QByteArray& to_unicode = {})
{
    // The entry at index i becomes object i + 1. The first three places are fixed as catalog, page
    // tree and font, because other objects refer to them by number; the last two are filled in
    // further down.
    std::vector<QByteArray> objects = { "<< /Type /Catalog /Pages 2 0 R >>", {}, {} };
    // The CMap has to be added before any page to become object 4, the number written into the
    // font. Inserting before the last >> puts the entry into the outer dictionary even when the
    // encoding is a nested one.
    if (!to_unicode.isEmpty()) {
        font.insert(font.lastIndexOf(">>"), " /ToUnicode 4 0 R ");
        objects.push_back(
            "<< /Length " + QByteArray::number(to_unicode.size()) + " >>\nstream\n" + to_unicode + "\nendstream");
    }
    objects[2] = font;
    QByteArray kids;
    for (const QByteArray& content : pages) {
        // This is the number the page gets from the next push_back, and its content stream follows
        // as page + 1. Without a CMap the first page is object 4 with content 5, with one it is 5
        // and 6.
        const int page = int(objects.size()) + 1;
        kids += QByteArray::number(page) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> "
                          ">> /Contents "
            + QByteArray::number(page + 1) + " 0 R >>");
        objects.push_back(
            "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    }
    // The page tree can be written only now, when the numbers of all pages are known.
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(qsizetype(pages.size())) + " >>";
    QByteArray out = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, since the cross-reference table needs the byte
        // position where "N 0 obj" begins.
        offsets.push_back(out.size());
        out += QByteArray::number(qsizetype(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // The count includes the free entry for object 0. Each entry must be exactly 20 bytes long:
    // ten digits, a blank, five digits, a blank, a letter, and a blank plus line feed as the line
    // end. Dropping the blank before the line feed would break the table.
    out += "xref\n0 " + QByteArray::number(qsizetype(objects.size() + 1)) + "\n0000000000 65535 f \n";
    for (const qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(qsizetype(objects.size() + 1)) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// Each element of pages is the content stream of one page, and text is the expected result for the
// whole document, with a line break between pages.
struct TextCase {
    const char* name;
    std::vector<QByteArray> pages;
    QString text;
};

const QString NBSP = QString(QChar(0x00A0));

// PDF coordinates grow upwards, so a baseline at 788 lies below one at 800. The expected order is
// that of the printed page, not of the drawing commands. For text turned to the left, lines run up
// the page and the next row has a larger x, 60 then 72; turned to the right it has a smaller one,
// 60 then 48.
TEST(PdfText, PrintedRowsWhateverTheDrawing)
{
    // Gaps decide where a blank goes. A Helvetica digit at 10 points is 5.56 wide, so steps of
    // 5.56 join 1, 2 and 3, while a step of 20 leaves a gap before 4. Numbers in a TJ array are
    // thousandths of the font size and are subtracted: 30 pulls the next glyphs 0.3 closer, -900
    // pushes them 9 away. The doubled bold is offset by 0.4 and 0.2 and counts once, yet both ones
    // of 11 stay. A number of 400 nines exceeds the range of a double.
    const TextCase cases[] = {
        { "cells in separate text objects on one baseline",
            { "BT /F1 10 Tf 40 800 Td (Gastgeber: A) Tj ET BT /F1 10 Tf 300 800 Td (Gast: B) Tj ET" },
            QStringLiteral("Gastgeber: A Gast: B") },
        { "every glyph placed on its own",
            { "BT /F1 10 Tf 40 800 Td (1) Tj 5.56 0 Td (2) Tj 5.56 0 Td (3) Tj 20 0 Td (4) Tj ET" },
            QStringLiteral("123 4") },
        { "kerning keeps a word, a wide TJ gap separates cells",
            { "BT /F1 10 Tf 40 800 Td [(Vo) 30 (lle) -900 (98)] TJ ET" }, QStringLiteral("Volle 98") },
        { "runs of blanks become one blank", { "BT /F1 10 Tf 40 800 Td (TP  :   2) Tj ET" }, QStringLiteral("TP : 2") },
        { "a new baseline starts a new line, a small rise does not",
            { "BT /F1 10 Tf 40 800 Td (Holz) Tj 30 2 Td (2) Tj ET BT /F1 10 Tf 40 788 Td (Bonus : 12) Tj ET" },
            QStringLiteral("Holz 2\nBonus : 12") },
        { "cells drawn right to left read left to right",
            { "BT /F1 10 Tf 300 800 Td (B) Tj ET BT /F1 10 Tf 40 800 Td (A) Tj ET" }, QStringLiteral("A B") },
        { "a row's right half drawn after the rows below it",
            { "BT /F1 10 Tf 40 800 Td (Gastgeber: A) Tj 0 -12 Td (Pass) Tj 0 -12 Td (Name) Tj ET "
              "BT /F1 10 Tf 300 800 Td (Gast: B) Tj ET" },
            QStringLiteral("Gastgeber: A Gast: B\nPass\nName") },
        { "rows drawn bottom to top, glyphs in any order",
            { "BT /F1 10 Tf 40 780 Td (unten) Tj ET BT /F1 10 Tf 45.56 800 Td (ben) Tj -5.56 0 Td (o) Tj ET" },
            QStringLiteral("oben\nunten") },
        { "a small cell and a large one on one baseline",
            { "BT /F1 16 Tf 40 800 Td (Spielbericht) Tj /F1 9 Tf 300 0 Td (Classic) Tj ET" },
            QStringLiteral("Spielbericht Classic") },
        { "a text matrix turned a quarter to the left reads upright",
            { "BT /F1 10 Tf 0 1 -1 0 60 40 Tm (Klasse:) Tj 0 1 -1 0 60 90 Tm (Frauen) Tj "
              "0 1 -1 0 72 40 Tm (Datum) Tj ET" },
            QStringLiteral("Klasse: Frauen\nDatum") },
        { "a text matrix turned a quarter to the right",
            { "BT /F1 10 Tf 0 -1 1 0 60 800 Tm (Klasse:) Tj 0 -1 1 0 60 750 Tm (Frauen) Tj "
              "0 -1 1 0 48 800 Tm (Datum) Tj ET" },
            QStringLiteral("Klasse: Frauen\nDatum") },
        { "upside down", { "BT /F1 10 Tf -1 0 0 -1 500 60 Tm (oben) Tj -1 0 0 -1 500 72 Tm (unten) Tj ET" },
            QStringLiteral("oben\nunten") },
        { "a bold drawn twice, a hair apart, counts once",
            { "BT /F1 10 Tf 40 800 Td (Holz 11) Tj ET BT /F1 10 Tf 40.4 800.2 Td (Holz 11) Tj ET" },
            QStringLiteral("Holz 11") },
        { "a glyph placed beyond any number is left out",
            { "BT /F1 10 Tf 40 800 Td (a) Tj ET BT /F1 10 Tf " + QByteArray(400, '9')
                + " 800 Td (b) Tj ET BT /F1 10 Tf 1 0 0 " + QByteArray(400, '9') + " 40 780 Tm (c) Tj ET" },
            QStringLiteral("a") },
        { "a note up the margin reads after the page",
            { "BT /F1 10 Tf 40 800 Td (eins) Tj 0 -12 Td (zwei) Tj ET BT /F1 6 Tf 0 1 -1 0 20 400 Tm (Rand) Tj ET" },
            QStringLiteral("eins\nzwei\nRand") },
        { "a lone no-break space is the row's text",
            { "BT /F1 10 Tf 40 800 Td (a) Tj 0 -10 Td (\xA0) Tj 0 -10 Td (b) Tj ET" },
            QStringLiteral("a\n") + NBSP + QStringLiteral("\nb") },
        { "blanks around a no-break space go",
            { "BT /F1 10 Tf 40 800 Td (a) Tj 0 -10 Td (  \xA0 ) Tj 0 -10 Td (b) Tj ET" },
            QStringLiteral("a\n") + NBSP + QStringLiteral("\nb") },
        { "a flipped coordinate system as Qt writes it",
            { "1 0 0 -1 0 842 cm BT /F1 10 Tf 1 0 0 -1 40 42 Tm (oben) Tj 1 0 0 -1 40 54 Tm (unten) Tj ET" },
            QStringLiteral("oben\nunten") },
        { "umlauts and the en dash of WinAnsi", { "BT /F1 10 Tf 40 800 Td (M\xE4nner \x96 4er Gro\xDF) Tj ET" },
            QStringLiteral("Männer – 4er Groß") },
        { "a page without text gives an empty string between the others",
            { "BT /F1 10 Tf 40 800 Td (eins) Tj ET", "0.5 w 40 800 m 500 800 l S",
                "BT /F1 10 Tf 40 800 Td (drei) Tj ET" },
            QStringLiteral("eins\n\ndrei") },
        { "a document without any text", { "0.5 w 40 800 m 500 800 l S" }, QString() },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes to this one path, so a reader that kept results by file name would
        // return the text of the case before.
        const QString path = dir.filePath(QStringLiteral("case.pdf"));
        test::write_file(path, pdf_with(c.pages));
        EXPECT_EQ(pdf_text(path), c.text);
    }
}

// A ToUnicode CMap that maps the one-byte code `code` to the UTF-16 value `unicode` (both hex).
QByteArray to_unicode(const char* code, const char* unicode)
{
    // The code space covers all single bytes but only one has an entry. The others, such as the
    // letters a and b in the tests, must still be read through the font's encoding.
    return QByteArray(
               "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry (Adobe) "
               "/Ordering (UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
               "1 begincodespacerange <00> <FF> endcodespacerange\n1 beginbfchar <")
        + code + "> <" + unicode + "> endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end";
}

// The argument is a complete dictionary entry including its key. An empty one leaves the font with
// its built-in encoding.
QByteArray helvetica(const QByteArray& encoding)
{
    return "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica " + encoding + " >>";
}

// Shows which source wins for a code. A ToUnicode entry for another character comes first, giving
// x; without an entry the glyph name counts, giving Ä or †. If code 160 ends up as a space or has
// no name, it still has to come out as a no-break space, because a row of plain spaces is dropped
// and the gap between two blocks would vanish with it.
TEST(PdfText, GapRowsWhateverTheFontSaysAboutCode160)
{
    // The middle one of three rows holds nothing but the byte A0. A hex escape in a literal runs
    // on over every following hex digit, so the character after it must not be one; here the
    // parenthesis ends it, in the "inside a cell" case the M.
    const QByteArray gap_row = "BT /F1 10 Tf 40 800 Td (a) Tj 0 -10 Td (\xA0) Tj 0 -10 Td (b) Tj ET";
    const QString gap = QStringLiteral("a\n") + NBSP + QStringLiteral("\nb");
    const QByteArray win_ansi = helvetica("/Encoding /WinAnsiEncoding");
    struct Case {
        const char* name;
        QByteArray font;
        QByteArray cmap;
        QByteArray content;
        QString text;
    } cases[] = {
        { "WinAnsi without differences names code 160 space", win_ansi, {}, gap_row, gap },
        { "the font's own encoding has no name for code 160", helvetica({}), {}, gap_row, gap },
        { "a ToUnicode entry of U+0020", win_ansi, to_unicode("A0", "0020"), gap_row, gap },
        { "a ToUnicode entry of U+00A0", win_ansi, to_unicode("A0", "00A0"), gap_row, gap },
        { "a ToUnicode map without an entry for code 160", win_ansi, to_unicode("41", "0041"), gap_row, gap },
        { "differences that name nbspace", HELVETICA_NBSPACE, {}, gap_row, gap },
        { "a ToUnicode entry of another character wins", win_ansi, to_unicode("A0", "0078"), gap_row,
            QStringLiteral("a\nx\nb") },
        { "differences that name another glyph", helvetica("/Encoding << /Differences [160 /Adieresis] >>"), {},
            gap_row, QStringLiteral("a\nÄ\nb") },
        { "MacRoman names code 160 dagger", helvetica("/Encoding /MacRomanEncoding"), {}, gap_row,
            QStringLiteral("a\n†\nb") },
        { "a row of plain spaces between blocks is blank and dropped", win_ansi, {},
            "BT /F1 10 Tf 40 800 Td (a) Tj 0 -10 Td (   ) Tj 0 -10 Td (b) Tj ET", QStringLiteral("a\nb") },
        { "a gap row whose code maps to the control code U+0001 is blank and dropped", win_ansi,
            to_unicode("01", "0001"), "BT /F1 10 Tf 40 800 Td (a) Tj 0 -10 Td (\x01) Tj 0 -10 Td (b) Tj ET",
            QStringLiteral("a\nb") },
        { "code 160 inside a cell", win_ansi, {}, "BT /F1 10 Tf 40 800 Td (Max\xA0Muster) Tj ET",
            QStringLiteral("Max") + NBSP + QStringLiteral("Muster") },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("case.pdf"));
        // An empty CMap adds no ToUnicode entry to the font.
        test::write_file(path, pdf_with({ c.content }, c.font, c.cmap));
        EXPECT_EQ(pdf_text(path), c.text);
    }
}

// Separates three failures: content without a PDF header, which includes an empty file, a header
// with nothing usable behind it, and a file that is not there. The messages carry the bare file
// name without its folder.
TEST(PdfText, UnreadableFilesRaiseAnInputError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        // Serves as trace label and as file name, so it has to match the name quoted in the
        // message.
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        { "leer.pdf", {}, QStringLiteral("Die Datei „leer.pdf“ ist keine PDF-Datei.") },
        { "kopf.pdf", "%PDF-1.7\n",
            QStringLiteral("Die PDF-Datei „kopf.pdf“ ist beschädigt und kann nicht gelesen werden.") },
        { "bild.pdf", "\x89PNG\r\n\x1a\n", QStringLiteral("Die Datei „bild.pdf“ ist keine PDF-Datei.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        test::write_file(path, c.bytes);
        try {
            pdf_text(path);
            // Unlike FAIL, this does not leave the test, so the remaining files are still tried.
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // Stands outside the loop because the loop writes each file before reading it, and this one
    // must not exist.
    try {
        pdf_text(dir.filePath(QStringLiteral("fehlt.pdf")));
        ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Die Datei „fehlt.pdf“ kann nicht gelesen werden."));
    }
}

} // namespace
} // namespace tarvo::reports
