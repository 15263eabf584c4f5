#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <set>

namespace tarvo::samples {

// A TrueType font cut down to the characters one document draws, with what a PDF font
// dictionary needs: advance widths per 1000 em and the descriptor's metrics.
struct EmbeddedFont {
    QByteArray program; // the subset font file (FontFile2)
    std::array<int, 256> widths {}; // per WinAnsi code, 0 where the code has no glyph
    int ascent = 0, descent = 0, cap_height = 0;
    std::array<int, 4> bbox {};
};

// OperationError when the file cannot be read or cut down.
EmbeddedFont embed_truetype(const QString& file, const std::set<char32_t>& characters);

// The character that WinAnsiEncoding draws for a code (0 for the few unused codes).
char32_t win_ansi_character(unsigned char code);

} // namespace tarvo::samples
