#pragma once

#include "core/json_form.h"

#include <QImage>
#include <QString>

#include <functional>

namespace tarvo::test {

// A one-column template for `count` duels with the given nodes and no page furniture.
Json bare_template(int count, const Json& nodes, int repeat = -1);

// A page text node at (x, y) of size w x h.
Json text_node(const char* id, const QString& binding, double x, double y, double w, double h, int size = 28);

// A filled rectangle page node.
Json rect_node(const char* id, double x, double y, double w, double h);

// The two page formats as the format list names them.
inline const QString TALL = QStringLiteral("9:16 · 1080 × 1920");
inline const QString SQUARE = QStringLiteral("1:1 · 1080 × 1080");

// The message of the InputError that `f` throws, "<kein Fehler>" when it throws none.
QString input_message_of(const std::function<void()>& f);

// True when both images have the same size and pixels.
bool same_pixels(const QImage& a, const QImage& b);

} // namespace tarvo::test
