#include "layout/editor_state.h"

#include "canvas/canvas.h"
#include "layout/template_model.h"

#include <algorithm>
#include <cmath>

namespace tarvo::layout {

using canvas::round_half_even;

namespace {

double number_of(const Json& element, const char* key)
{
    const auto it = element.find(key);
    return it != element.end() && it->is_number() ? it->get<double>() : 0.0;
}

// A whole result stays a whole number in the template unless the value was a decimal before.
Json number_like(const Json& before, double value)
{
    if (!before.is_number_float() && value == std::floor(value))
        return Json(static_cast<long long>(value));
    return Json(value);
}

// True when the value changed.
bool set_limited(Json& element, const char* key, double value, double lo, double hi)
{
    Json updated = number_like(element.value(key, Json()), std::clamp(value, lo, hi));
    if (element.contains(key) && element[key] == updated)
        return false;
    element[key] = std::move(updated);
    return true;
}

bool is_duel_node(const Json& element)
{
    return element.value("group", Json()) == "duel";
}

const Json& element_in(const Json& t, const QString& selected)
{
    static const Json none;
    if (selected == BLOCK_ID)
        return t.contains("block") ? t["block"] : none;
    const auto nodes = t.find("nodes");
    if (nodes == t.end() || !nodes->is_array())
        return none;
    for (const Json& node : *nodes)
        if (node.is_object() && node.value("id", Json()) == jstr(selected))
            return node;
    return none;
}

} // namespace

QList<SelectionBox> EditorState::selection_boxes() const
{
    QList<SelectionBox> boxes;
    const Json& element = target();
    if (!element.is_object())
        return boxes;
    if (block_selected() || is_duel_node(element)) {
        const int repeat = template_repeat(m_template);
        for (int i = 0; i < repeat; ++i) {
            if (block_selected()) {
                const BlockBox b = block_geometry(m_template, i);
                boxes.append({ i, b.x, b.y, b.x + b.w, b.y + b.h });
            } else {
                const NodeBox n = geometry(m_template, element, i);
                boxes.append({ i, n.x, n.y, n.x + n.w, n.y + n.h });
            }
        }
        return boxes;
    }
    const NodeBox n = geometry(m_template, element, 0);
    boxes.append({ 0, n.x, n.y, n.x + n.w, n.y + n.h });
    return boxes;
}

bool EditorState::press(QPointF p, double scale)
{
    const double grip = 8 / scale;
    std::optional<bool> resize;
    for (const SelectionBox& box : selection_boxes()) {
        if (std::abs(p.x() - box.right) < grip && std::abs(p.y() - box.bottom) < grip) {
            m_instance = box.index;
            resize = true;
            break;
        }
        if (block_selected() && p.x() >= box.left && p.x() <= box.right && p.y() >= box.top && p.y() <= box.bottom) {
            m_instance = box.index;
            resize = false;
            break;
        }
    }
    if (!resize) {
        // the node drawn last lies on top
        for (auto it = m_regions.crbegin(); it != m_regions.crend(); ++it) {
            if (p.x() >= it->left && p.x() <= it->right && p.y() >= it->top && p.y() <= it->bottom) {
                m_selected = it->id;
                m_instance = it->index;
                resize = false;
                break;
            }
        }
    }
    if (!resize)
        return false;
    m_drag = Drag { p, m_template, *resize };
    return true;
}

bool EditorState::motion(QPointF p)
{
    if (!m_drag)
        return false;
    const Json& base = element_in(m_drag->snapshot, m_selected);
    if (!base.is_object())
        return false;
    double sx = 1;
    double sy = 1;
    if (!block_selected() && is_duel_node(base)) {
        const Json& block = m_drag->snapshot["block"];
        const QList<double> design = template_base(m_drag->snapshot);
        sx = number_of(block, "w") / design[0];
        sy = number_of(block, "h") / design[1];
    }
    double dx = round_half_even((p.x() - m_drag->start.x()) / sx);
    double dy = round_half_even((p.y() - m_drag->start.y()) / sy);
    if (block_selected() && m_drag->resize) {
        const Json columns_value = base.value("columns", Json(1));
        const int columns = std::max(1, columns_value.is_number() ? int(columns_value.get<double>()) : 1);
        // the repetition in column c and row r has its corner (c + 1) widths and (r + 1) heights out
        dx = round_half_even(dx / (m_instance % columns + 1));
        dy = round_half_even(dy / (m_instance / columns + 1));
    }
    Json& obj = target_mut();
    const char* kx = m_drag->resize ? "w" : "x";
    const char* ky = m_drag->resize ? "h" : "y";
    const double lo = m_drag->resize ? 1 : 0;
    const bool changed_x = set_limited(obj, kx, number_of(base, kx) + dx, lo, 1080);
    const bool changed_y = set_limited(obj, ky, number_of(base, ky) + dy, lo, 1920);
    return changed_x || changed_y;
}

bool EditorState::release()
{
    if (!m_drag)
        return false;
    Json snapshot = std::move(m_drag->snapshot);
    m_drag.reset();
    if (snapshot == m_template)
        return false;
    checkpoint(snapshot);
    return true;
}

void EditorState::nudge(int dx, int dy, int step)
{
    checkpoint();
    Json& obj = target_mut();
    set_limited(obj, "x", number_of(obj, "x") + dx * step, 0, 1080);
    set_limited(obj, "y", number_of(obj, "y") + dy * step, 0, 1920);
}

} // namespace tarvo::layout
