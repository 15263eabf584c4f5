#include "layout/template_editor.h"

#include "canvas/canvas.h"
#include "canvas/lanczos.h"
#include "core/errors.h"
#include "layout/editor_panel.h"
#include "layout/editor_preview.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>

namespace tarvo::layout {

using namespace Qt::StringLiterals;
using canvas::round_half_even;

void TemplateEditor::schedule_render()
{
    if (m_state.dragging()) {
        // while dragging the page follows the pointer: one redraw at most is pending, and it runs as
        // soon as the pointer events already queued are handled
        if (!m_render_timer.isActive() || m_render_timer.interval() != 0)
            m_render_timer.start(0);
        return;
    }
    m_render_timer.start(RENDER_DELAY_MS);
}

void TemplateEditor::render()
{
    m_render_timer.stop();
    if (!m_image.isNull() && m_rendered == m_state.tmpl()) {
        // nothing new to draw; a quick preview of a drag gets its fine scaling now
        if (!m_refined && !m_state.dragging())
            draw_preview();
        update_undo_buttons();
        return;
    }
    try {
        Rendered r = m_state.render();
        m_image = std::move(r.page);
        m_rendered = m_state.tmpl();
        set_status(r.warnings.isEmpty() ? LIVE_STATUS : r.warnings.join(u" · "_s));
        draw_preview();
    } catch (const std::exception& e) {
        set_status(u"Vorlage prüfen: "_s + user_message(e));
    }
    update_undo_buttons();
}

void TemplateEditor::draw_preview()
{
    if (m_image.isNull())
        return;
    const QSize viewport = m_preview->viewport()->size();
    const int cw = std::max(80, viewport.width());
    const int ch = std::max(80, viewport.height());
    const QString zoom = m_zoom->currentText();
    if (zoom == u"50 %"_s)
        m_scale = 0.5;
    else if (zoom == u"75 %"_s)
        m_scale = 0.75;
    else if (zoom == u"100 %"_s)
        m_scale = 1;
    else
        m_scale = std::min(double(cw - 20) / m_image.width(), double(ch - 20) / m_image.height());
    const int w = std::max(1, round_half_even(m_image.width() * m_scale));
    const int h = std::max(1, round_half_even(m_image.height() * m_scale));
    m_offset = QPointF(std::max(10.0, (cw - w) / 2.0), std::max(10.0, (ch - h) / 2.0));

    PageCanvas* c = canvas();
    if (!isVisible()) {
        // the page is scaled once the window is on screen and the view has its size
        m_scaled = QImage();
        draw_selection();
        return;
    }
    const bool quick = m_state.dragging();
    const bool reuse = m_scaled.size() == QSize(w, h) && m_scaled_source == m_image.cacheKey() && (m_refined || quick);
    if (!reuse) {
        // Lanczos at rest; during a drag the quicker smooth scaling keeps up with the pointer
        m_scaled = quick ? m_image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         : canvas::resize_lanczos(m_image, w, h);
        m_scaled_source = m_image.cacheKey();
        m_refined = !quick;
    }
    c->resize(std::max(cw, w + 20), std::max(ch, h + 20));
    c->set_page(m_scaled, m_offset);
    draw_selection();
}

void TemplateEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // shown again at the same size after a render while hidden
    if (m_scaled.isNull())
        draw_preview();
}

void TemplateEditor::draw_selection()
{
    QList<QRectF> boxes;
    int current = -1;
    for (const SelectionBox& b : m_state.selection_boxes()) {
        if (b.index == m_state.instance())
            current = int(boxes.size());
        boxes.append(QRectF(m_offset.x() + b.left * m_scale, m_offset.y() + b.top * m_scale,
            (b.right - b.left) * m_scale, (b.bottom - b.top) * m_scale));
    }
    canvas()->set_selection(boxes, current);

    // every drawn element for assistive technology, named as in the element list
    QHash<QString, QString> labels;
    for (const Json& node : m_state.tmpl()["nodes"])
        labels.insert(qstr(node.value("id", Json(""))), qstr(node.value("label", Json(""))));
    QHash<QString, int> drawn;
    for (const Region& r : m_state.regions())
        ++drawn[r.id];
    QList<PageCanvas::Element> elements;
    for (const Region& r : m_state.regions()) {
        QString name = labels.value(r.id, r.id);
        if (drawn.value(r.id) > 1)
            name += u" · Duell %1"_s.arg(r.index + 1);
        const QRectF box(m_offset.x() + r.left * m_scale, m_offset.y() + r.top * m_scale, (r.right - r.left) * m_scale,
            (r.bottom - r.top) * m_scale);
        elements.append({ name, box, r.id == m_state.selected() && r.index == m_state.instance() });
    }
    canvas()->set_elements(elements);
}

QPointF TemplateEditor::point(QPointF at) const
{
    return (at - m_offset) / m_scale;
}

void TemplateEditor::press(QPointF at)
{
    if (!apply_properties())
        return;
    canvas()->setFocus(Qt::MouseFocusReason);
    if (!m_state.press(point(at), m_scale))
        return;
    {
        const bool was = m_loading;
        m_loading = true;
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = m_tree->topLevelItem(i);
            if (item->data(0, Qt::UserRole).toString() == m_state.selected()) {
                m_tree->setCurrentItem(item);
                m_tree->scrollToItem(item);
            }
        }
        m_loading = was;
    }
    load_properties();
    draw_selection();
}

void TemplateEditor::motion(QPointF at)
{
    if (!m_state.dragging())
        return;
    if (!m_state.motion(point(at)))
        return;
    load_properties();
    draw_selection();
    schedule_render();
}

void TemplateEditor::release(QPointF)
{
    if (!m_state.dragging())
        return;
    m_state.release();
    update_undo_buttons();
    // renders the last step if it is still pending, and gives the page its fine scaling
    schedule_render();
}

void TemplateEditor::nudge(int dx, int dy, bool shift)
{
    m_state.nudge(dx, dy, shift ? 10 : 1);
    load_properties();
    draw_selection();
    schedule_render();
    update_undo_buttons();
}

void TemplateEditor::undo()
{
    if (m_property_timer.isActive() && !apply_properties())
        load_properties(); // the value being typed is dropped
    if (m_state.undo())
        sync();
    update_undo_buttons();
}

void TemplateEditor::redo()
{
    if (m_property_timer.isActive() && !apply_properties())
        load_properties();
    if (m_state.redo())
        sync();
    update_undo_buttons();
}

} // namespace tarvo::layout
