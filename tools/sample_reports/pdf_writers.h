#pragma once

#include "page_layout.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tarvo::samples {

// Producer (a): Qt's PDF writer with an embedded TrueType font; `created` ("YYYYMMDDHHmmSS")
// replaces the writer's own time stamp so that a regeneration gives the same bytes.
QByteArray qt_pdf(const std::vector<Page>& pages, const QString& title, const QByteArray& created);

// Producer (b): a minimal PDF with the standard font Helvetica in WinAnsiEncoding; with a
// password it is encrypted by the standard security handler (RC4, 40 bits).
QByteArray plain_pdf(const std::vector<Page>& pages, const QString& title, const QByteArray& user_password = {});

} // namespace tarvo::samples
