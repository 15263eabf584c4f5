// The PDF reader module: poppler and the row layout, loaded by reports::pdf_text when the first PDF is
// read (a program that reads none never loads poppler and the libraries it brings).
#include "reports/pdf_reader_module.h"

#include <Error.h>
#include <GfxFont.h>
#include <GfxState.h>
#include <GlobalParams.h>
#include <OutputDev.h>
#include <PDFDoc.h>
#include <goo/GooString.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Windows PDF libraries write the gap row between two starters as code 0xA0 of WinAnsiEncoding,
// which the standard encodings name "space": such a glyph of a simple font still is a no-break space.
bool is_gap_glyph(GfxFont* font, CharCode code, const Unicode* u, int uLen)
{
    if (!font || font->isCIDFont() || code != 0xA0)
        return false;
    if (uLen > 1 || (uLen == 1 && u[0] != 0x20 && u[0] != 0xA0))
        return false; // a ToUnicode entry that names another character wins
    const char* name = static_cast<Gfx8BitFont*>(font)->getCharName(int(code));
    return !name || std::strcmp(name, "space") == 0 || std::strcmp(name, "nbspace") == 0;
}

// The texts one after the other, each but the last followed by a line break.
std::u16string joined(const std::vector<std::u16string>& texts)
{
    std::u16string all;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            all.push_back(u'\n');
        all += texts[i];
    }
    return all;
}

// Appends one character as UTF-16. Producers that shape "ff" or "fi" into one ligature glyph map it
// to U+FB00..U+FB06, which are written as their letters (their compatibility decomposition, NFKC).
void append_character(std::u16string& line, char32_t c)
{
    static const char16_t* const LIGATURES[] = { u"ff", u"fi", u"fl", u"ffi", u"ffl", u"st", u"st" };
    if (c >= 0xFB00 && c <= 0xFB06) {
        line += LIGATURES[c - 0xFB00];
    } else if (c < 0x10000) {
        line.push_back(char16_t(c));
    } else if (c <= 0x10FFFF) {
        line.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
        line.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
        line.push_back(u'\uFFFD'); // no character: the replacement character, as Qt decodes it
    }
}

// One drawn glyph in the page's reading frame: `along` runs with the text, `down` from the top.
struct Glyph {
    double along = 0;
    double end = 0;
    double down = 0;
    double size = 0;
    std::ptrdiff_t first = 0; // its characters in RowTextDevice::m_chars
    int count = 0;
    int order = 0; // drawing order, which decides between glyphs at the same place
};

// Hand-written: poppler's own text output treats U+00A0 as white space and drops the separator
// rows, so this device collects every glyph with its place and lays out the rows itself. Rows are
// built from the places, not the drawing order: a producer may draw a row in pieces, in any order.
class RowTextDevice final : public OutputDev {
public:
    bool upsideDown() override { return true; }
    bool useDrawChar() override { return true; }
    bool interpretType3Chars() override { return false; }
    bool needNonText() override { return false; }

    void startPage(int, GfxState*, XRef*) override
    {
        for (auto& g : m_glyphs)
            g.clear();
        m_chars.clear();
    }

    void endPage() override
    {
        // text that runs in another direction than most of the page (a note up the margin) reads after it
        int directions[4] = { 0, 1, 2, 3 };
        std::stable_sort(std::begin(directions), std::end(directions),
            [this](int a, int b) { return m_glyphs[a].size() > m_glyphs[b].size(); });
        std::vector<std::u16string> lines;
        for (const int d : directions)
            lay_out(m_glyphs[d], lines);
        m_pages.push_back(joined(lines));
    }

    void drawChar(GfxState* state, double x, double y, double dx, double dy, double, double, CharCode code, int,
        const Unicode* u, int uLen) override
    {
        static const Unicode NO_BREAK_SPACE = 0xA0;
        if (!u)
            uLen = 0;
        if (is_gap_glyph(state->getFont().get(), code, u, uLen)) {
            u = &NO_BREAK_SPACE;
            uLen = 1;
        }
        if (uLen <= 0)
            return;
        double tx = 0, ty = 0, tdx = 0, tdy = 0, bx = 0, by = 0;
        state->transform(x, y, &tx, &ty);
        state->transformDelta(dx, dy, &tdx, &tdy);
        // the direction of the text's baseline on the device, whose y runs down the page as shown; a
        // page's /Rotate and a rotated text matrix both turn it, and turning it back gives the upright page
        const double* tm = state->getTextMat();
        state->transformDelta(tm[0], tm[1], &bx, &by);
        const int direction
            = std::abs(bx) >= std::abs(by) ? (bx >= 0 ? 0 : 2) : (by >= 0 ? 1 : 3); // right, down, left, up
        // (along, down) = the device point turned back by `direction` quarter turns
        const auto upright = [direction](double px, double py) {
            switch (direction) {
            case 1:
                return std::pair(py, -px);
            case 2:
                return std::pair(-px, -py);
            case 3:
                return std::pair(-py, px);
            default:
                return std::pair(px, py);
            }
        };
        const auto [along, down] = upright(tx, ty);
        const double advance = upright(tdx, tdy).first;
        const double size = state->getTransformedFontSize();
        // a number too large for a double leaves a glyph no place on the page, and the rows unsortable
        if (!std::isfinite(along) || !std::isfinite(down) || !std::isfinite(advance) || !std::isfinite(size))
            return;
        Glyph g;
        g.along = along;
        g.end = along + std::max(advance, 0.0);
        g.down = down;
        g.size = std::max(size, 1.0);
        g.first = std::ptrdiff_t(m_chars.size());
        g.count = uLen;
        g.order = m_order++;
        for (int i = 0; i < uLen; ++i)
            m_chars.push_back(u[i]);
        m_glyphs[direction].push_back(g);
    }

    std::u16string take_text() { return joined(m_pages); }

private:
    // Glyphs whose baselines lie within half a glyph height of a row's first baseline form that row;
    // rows run top to bottom, glyphs left to right, and a gap or a blank between two glyphs is one blank.
    void lay_out(std::vector<Glyph>& glyphs, std::vector<std::u16string>& lines) const
    {
        std::sort(glyphs.begin(), glyphs.end(),
            [](const Glyph& a, const Glyph& b) { return a.down != b.down ? a.down < b.down : a.order < b.order; });
        for (size_t row = 0; row < glyphs.size();) {
            size_t next = row + 1;
            double size = glyphs[row].size;
            while (next < glyphs.size()
                && glyphs[next].down - glyphs[row].down <= 0.5 * std::max(size, glyphs[next].size)) {
                size = std::max(size, glyphs[next].size);
                ++next;
            }
            std::sort(glyphs.begin() + std::ptrdiff_t(row), glyphs.begin() + std::ptrdiff_t(next),
                [](const Glyph& a, const Glyph& b) {
                    return a.along != b.along ? a.along < b.along : a.order < b.order;
                });
            std::u16string line = row_text(glyphs.data() + row, glyphs.data() + next);
            if (!line.empty())
                lines.push_back(std::move(line));
            row = next;
        }
    }

    bool same_glyph(const Glyph& a, const Glyph& b) const
    {
        return a.count == b.count && std::abs(a.along - b.along) < 0.1 * std::min(a.size, b.size)
            && std::abs(a.down - b.down) < 0.1 * std::min(a.size, b.size)
            && std::equal(m_chars.begin() + a.first, m_chars.begin() + a.first + a.count, m_chars.begin() + b.first);
    }

    std::u16string row_text(const Glyph* begin, const Glyph* end) const
    {
        std::u16string line;
        bool pending_blank = false;
        double end_x = begin->along;
        const Glyph* kept = nullptr;
        for (const Glyph* g = begin; g != end; ++g) {
            if (kept && same_glyph(*kept, *g))
                continue; // drawn again a hair beside itself, as producers draw a bold they lack
            kept = g;
            if (g->along - end_x > 0.15 * g->size)
                pending_blank = true; // a gap separates two cells
            for (int i = 0; i < g->count; ++i) {
                const char32_t c = m_chars[size_t(g->first + i)];
                // blanks, and control codes that some re-saved fonts map their blank glyph to
                if (c <= 0x20) {
                    pending_blank = true;
                    continue;
                }
                if (pending_blank && !line.empty())
                    line.push_back(u' ');
                pending_blank = false;
                append_character(line, c);
            }
            end_x = std::max(end_x, g->end);
        }
        return line;
    }

    std::vector<std::u16string> m_pages;
    std::vector<Glyph> m_glyphs[4]; // by the direction of their baseline
    std::vector<char32_t> m_chars;
    int m_order = 0;
};

std::mutex& poppler_mutex()
{
    static std::mutex m;
    return m;
}

void init_poppler()
{
    if (!globalParams)
        globalParams = std::make_unique<GlobalParams>();
    setErrorCallback([](ErrorCategory, Goffset, const char*) {}); // damaged files are reported by us
}

} // namespace

int tarvo_pdf_text(const char* path, TarvoPdfTextSink sink, TarvoPdfFailureSink failure, void* context)
{
    // no exception crosses into the program: an unexpected one returns with its text
    try {
        std::lock_guard<std::mutex> lock(poppler_mutex());
        init_poppler();
        PDFDoc doc(std::make_unique<GooString>(path));
        if (!doc.isOk())
            return doc.getErrorCode() == errEncrypted ? TARVO_PDF_ENCRYPTED : TARVO_PDF_DAMAGED;
        RowTextDevice device;
        const int pages = doc.getNumPages();
        for (int page = 1; page <= pages; ++page)
            doc.displayPage(&device, page, 72, 72, 0, true, false, false);
        const std::u16string text = device.take_text();
        sink(context, reinterpret_cast<const uint16_t*>(text.data()), text.size());
        return TARVO_PDF_OK;
    } catch (const std::exception& e) {
        failure(context, e.what());
        return TARVO_PDF_FAILED;
    }
}
