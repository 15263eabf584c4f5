#include "reports/pdf_text.h"

#include "core/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <Error.h>
#include <GfxFont.h>
#include <GfxState.h>
#include <GlobalParams.h>
#include <OutputDev.h>
#include <PDFDoc.h>
#include <goo/GooString.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace tarvo::reports {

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

// Hand-written: poppler's own text output treats U+00A0 as white space and drops the separator
// rows, so this device takes every glyph in drawing order and lays out the rows itself.
class RowTextDevice final : public OutputDev {
public:
    bool upsideDown() override { return true; }
    bool useDrawChar() override { return true; }
    bool interpretType3Chars() override { return false; }
    bool needNonText() override { return false; }

    void startPage(int, GfxState*, XRef*) override
    {
        m_lines.clear();
        m_line.clear();
        m_has_line = false;
    }

    void endPage() override
    {
        finish_line();
        m_pages.append(m_lines.join(QLatin1Char('\n')));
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
        double tx = 0, ty = 0, tdx = 0, tdy = 0;
        state->transform(x, y, &tx, &ty);
        state->transformDelta(dx, dy, &tdx, &tdy);
        const double size = std::max(state->getTransformedFontSize(), 1.0);

        // a new printed row starts where the baseline moves by more than half a glyph height
        if (m_has_line && std::abs(ty - m_y) > 0.5 * std::max(size, m_size))
            finish_line();
        if (!m_has_line) {
            m_has_line = true;
            m_y = ty;
            m_size = size;
            m_end_x = tx;
            m_pending_blank = false;
        } else if (tx - m_end_x > 0.15 * size || tx < m_end_x - 0.5 * size) {
            m_pending_blank = true; // a gap or a jump back separates two cells
        }

        for (int i = 0; i < uLen; ++i) {
            const char32_t c = u[i];
            if (c == U' ' || c == U'\t' || c == U'\r' || c == U'\n') {
                m_pending_blank = true;
                continue;
            }
            if (m_pending_blank && !m_line.isEmpty())
                m_line.append(QLatin1Char(' '));
            m_pending_blank = false;
            // producers that shape "ff" or "fi" into one ligature glyph map it to U+FB00..U+FB06
            if (c >= 0xFB00 && c <= 0xFB06)
                m_line.append(QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KC));
            else
                m_line.append(QString::fromUcs4(&c, 1));
        }
        m_end_x = tx + tdx;
    }

    QStringList take_pages() { return std::move(m_pages); }

private:
    void finish_line()
    {
        if (m_has_line && !m_line.isEmpty())
            m_lines.append(m_line);
        m_line.clear();
        m_has_line = false;
    }

    QStringList m_pages;
    QStringList m_lines;
    QString m_line;
    bool m_has_line = false;
    bool m_pending_blank = false;
    double m_y = 0;
    double m_size = 0;
    double m_end_x = 0;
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

QString pdf_text(const QString& path)
{
    const QString shown = QFileInfo(path).fileName();
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        throw InputError(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.").arg(shown));
    if (!probe.read(1024).contains("%PDF-"))
        throw InputError(QStringLiteral("Die Datei „%1“ ist keine PDF-Datei.").arg(shown));
    probe.close();

    std::lock_guard<std::mutex> lock(poppler_mutex());
    init_poppler();
    PDFDoc doc(std::make_unique<GooString>(QFile::encodeName(path).toStdString()));
    if (!doc.isOk()) {
        if (doc.getErrorCode() == errEncrypted)
            throw InputError(QStringLiteral("Die PDF-Datei „%1“ ist mit einem Passwort geschützt.").arg(shown));
        throw InputError(QStringLiteral("Die PDF-Datei „%1“ ist beschädigt und kann nicht gelesen werden.").arg(shown));
    }
    RowTextDevice device;
    const int pages = doc.getNumPages();
    for (int page = 1; page <= pages; ++page)
        doc.displayPage(&device, page, 72, 72, 0, true, false, false);
    return device.take_pages().join(QLatin1Char('\n'));
}

} // namespace tarvo::reports
