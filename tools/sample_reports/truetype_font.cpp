#include "truetype_font.h"

#include "core/errors.h"

#include <QFile>

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <memory>

namespace tarvo::samples {

namespace {

struct BlobFree {
    void operator()(hb_blob_t* b) const { hb_blob_destroy(b); }
};
struct FaceFree {
    void operator()(hb_face_t* f) const { hb_face_destroy(f); }
};
struct FontFree {
    void operator()(hb_font_t* f) const { hb_font_destroy(f); }
};
struct InputFree {
    void operator()(hb_subset_input_t* i) const { hb_subset_input_destroy(i); }
};

// codes 0x80 to 0x9F of WinAnsiEncoding; the rest of the code page is Latin-1
constexpr char32_t HIGH_CODES[32] = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161,
    0x203A, 0x0153, 0, 0x017E, 0x0178 };

qint16 big_endian_16(const char* data)
{
    return qint16((quint16(quint8(data[0])) << 8) | quint8(data[1]));
}

} // namespace

char32_t win_ansi_character(unsigned char code)
{
    if (code >= 0x80 && code <= 0x9F)
        return HIGH_CODES[code - 0x80];
    return code;
}

EmbeddedFont embed_truetype(const QString& file, const std::set<char32_t>& characters)
{
    const QString missing = QStringLiteral("Die Schriftdatei „%1“ fehlt (Paket fonts-liberation2).").arg(file);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw OperationError(missing);
    const QByteArray bytes = f.readAll();
    std::unique_ptr<hb_blob_t, BlobFree> blob(
        hb_blob_create(bytes.constData(), unsigned(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    std::unique_ptr<hb_face_t, FaceFree> face(hb_face_create(blob.get(), 0));
    std::unique_ptr<hb_font_t, FontFree> font(hb_font_create(face.get()));
    const int upem = int(hb_face_get_upem(face.get()));
    if (hb_face_get_glyph_count(face.get()) == 0 || upem <= 0)
        throw OperationError(missing);
    const auto per_mille = [upem](hb_position_t v) { return int(qRound(double(v) * 1000 / upem)); };

    EmbeddedFont out;
    for (int code = 32; code < 256; ++code) {
        hb_codepoint_t glyph = 0;
        const char32_t c = win_ansi_character((unsigned char)code);
        if (c && hb_font_get_nominal_glyph(font.get(), c, &glyph))
            out.widths[size_t(code)] = per_mille(hb_font_get_glyph_h_advance(font.get(), glyph));
    }
    hb_font_extents_t extents {};
    hb_font_get_h_extents(font.get(), &extents);
    out.ascent = per_mille(extents.ascender);
    out.descent = per_mille(extents.descender);
    hb_position_t cap = 0;
    hb_ot_metrics_get_position(font.get(), HB_OT_METRICS_TAG_CAP_HEIGHT, &cap);
    out.cap_height = per_mille(cap);
    std::unique_ptr<hb_blob_t, BlobFree> head(hb_face_reference_table(face.get(), HB_TAG('h', 'e', 'a', 'd')));
    unsigned head_size = 0;
    const char* head_data = hb_blob_get_data(head.get(), &head_size);
    if (head_size >= 44)
        for (size_t i = 0; i < 4; ++i)
            out.bbox[i] = per_mille(big_endian_16(head_data + 36 + 2 * i)); // xMin, yMin, xMax, yMax

    std::unique_ptr<hb_subset_input_t, InputFree> input(hb_subset_input_create_or_fail());
    if (!input)
        throw OperationError(missing);
    hb_set_t* unicodes = hb_subset_input_unicode_set(input.get());
    for (const char32_t c : characters)
        hb_set_add(unicodes, c);
    std::unique_ptr<hb_face_t, FaceFree> subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset)
        throw OperationError(QStringLiteral("Die Schrift „%1“ konnte nicht eingebettet werden.").arg(file));
    std::unique_ptr<hb_blob_t, BlobFree> program(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(program.get(), &length);
    out.program = QByteArray(data, qsizetype(length));
    return out;
}

} // namespace tarvo::samples
