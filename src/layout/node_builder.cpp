/*
 * Fills a Json node with defaults that the chained setters then overwrite. Each setter goes
 * through set(), so the last call for a key wins.
 */
#include "layout/node_builder.h"

namespace tarvo::layout {

NodeBuilder::NodeBuilder(
    const char* id, const QString& label, const char* kind, Json x, Json y, Json w, Json h, int size)
{
    m_node = Json::object();
    // The characters are copied into the node, so the pointer may come from a temporary string.
    m_node["id"] = id;
    m_node["label"] = jstr(label);
    m_node["kind"] = kind;
    m_node["group"] = "page";
    m_node["x"] = std::move(x);
    m_node["y"] = std::move(y);
    m_node["w"] = std::move(w);
    m_node["h"] = std::move(h);
    m_node["visible"] = true;
    m_node["color"] = "@text";
    m_node["opacity"] = 100;
    m_node["size"] = size;
    m_node["bold"] = false;
    m_node["align"] = "links";
}

NodeBuilder NodeBuilder::text(const char* id, const QString& label, const QString& binding, Json x, Json y, Json w,
    int size, int lines, const char* kind)
{
    // Size 34 on two lines gives (34 + 8) * 2 = 84. The height is fixed here; setting "size" or
    // "lines" later does not adjust it.
    NodeBuilder b(id, label, kind, std::move(x), std::move(y), std::move(w), (size + 8) * lines, size);
    b.m_node["binding"] = jstr(binding);
    b.m_node["lines"] = lines;
    return b;
}

NodeBuilder& NodeBuilder::duel()
{
    return set("group", "duel");
}
NodeBuilder& NodeBuilder::bold()
{
    return set("bold", true);
}
NodeBuilder& NodeBuilder::hidden(bool hide)
{
    return set("visible", !hide);
}
NodeBuilder& NodeBuilder::color(const char* color)
{
    return set("color", color);
}
NodeBuilder& NodeBuilder::align(const char* align)
{
    return set("align", align);
}

// Returns the builder itself, so a chain on a temporary must be used within the same expression.
NodeBuilder& NodeBuilder::set(const char* key, Json value)
{
    m_node[key] = std::move(value);
    return *this;
}

Json smaller(const Json& a, const Json& b)
{
    // smaller(5, 5.0) yields the integer 5.
    return b.get<double>() < a.get<double>() ? b : a;
}

} // namespace tarvo::layout
