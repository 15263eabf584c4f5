#pragma once

#include "core/json_form.h"

#include <QString>

namespace tarvo::layout {

// Builds the node records of the built-in templates with their common defaults.
// Numbers are passed as Json so that whole numbers stay integers and divided ones decimals.
class NodeBuilder {
public:
    NodeBuilder(const char* id, const QString& label, const char* kind, Json x, Json y, Json w, Json h, int size = 28);

    // Text kinds ("text", "paragraph", "values"): binding, lines and h = (size + 8) * lines.
    static NodeBuilder text(const char* id, const QString& label, const QString& binding, Json x, Json y, Json w,
        int size, int lines = 1, const char* kind = "text");

    NodeBuilder& duel();
    NodeBuilder& bold();
    NodeBuilder& hidden(bool hide = true);
    NodeBuilder& color(const char* color);
    NodeBuilder& align(const char* align);
    NodeBuilder& set(const char* key, Json value);

    const Json& json() const { return m_node; }
    operator Json() const { return m_node; }

private:
    Json m_node;
};

// min() of two built numbers keeping the first one's type on a tie, as the builders compare.
Json smaller(const Json& a, const Json& b);

} // namespace tarvo::layout
