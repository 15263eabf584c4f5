/*
 * Builds small templates and nodes for layout tests and compares their results: the builders
 * return plain Json, and the two helpers turn a thrown error or a pair of images into one value.
 */
#include "layout_fixtures.h"

#include "core/errors.h"
#include "layout/node_builder.h"

namespace tarvo::test {

Json bare_template(int count, const Json& nodes, int repeat)
{
    Json t = Json::object();
    t["version"] = 1;
    t["count"] = count;
    t["name"] = "Test";
    // A negative repeat leaves the key out altogether, while 0 is written as a value.
    if (repeat >= 0)
        t["repeat"] = repeat;
    t["block"] = Json { { "x", 80 }, { "y", 300 }, { "w", 948 }, { "h", 100 }, { "gap", 10 } };
    t["theme"] = Json::object();
    t["nodes"] = nodes;
    return t;
}

Json text_node(const char* id, const QString& binding, double x, double y, double w, double h, int size)
{
    return layout::NodeBuilder::text(id, QString::fromUtf8(id), binding, x, y, w, size).set("h", h);
}

Json rect_node(const char* id, double x, double y, double w, double h)
{
    return layout::NodeBuilder(id, QString::fromUtf8(id), "rect", x, y, w, h);
}

QString input_message_of(const std::function<void()>& f)
{
    try {
        f();
    } catch (const InputError& e) {
        return e.message();
    }
    // Reached only when f returns normally; exceptions of other types pass through to the test.
    return QStringLiteral("<kein Fehler>");
}

bool same_pixels(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

} // namespace tarvo::test
