#pragma once

#include "page_layout.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tarvo::samples {

// Producer (a): Qt's PDF writer with an embedded TrueType font; `created` ("YYYYMMDDHHmmSS")
// replaces the writer's own time stamp so that a regeneration gives the same bytes.
QByteArray qt_pdf(const std::vector<Page>& pages, const QString& title, const QByteArray& created);

// The fonts of the hand-written writer; every one draws a gap row as the single byte 0xA0.
enum class PlainFont {
    helvetica_nbspace, // standard font Helvetica, WinAnsiEncoding with /Differences [160 /nbspace]
    helvetica_win_ansi, // standard font Helvetica, plain WinAnsiEncoding, as Windows PDF libraries write it
    truetype_win_ansi, // embedded Liberation Sans subset, WinAnsiEncoding, no ToUnicode map
};

// Producers (b) to (d): a minimal PDF without a text layer of its own; with a password it is
// encrypted by the standard security handler (RC4, 40 bits).
QByteArray plain_pdf(const std::vector<Page>& pages, const QString& title,
    PlainFont font = PlainFont::helvetica_nbspace, const QByteArray& user_password = {});

} // namespace tarvo::samples
