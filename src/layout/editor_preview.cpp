#include "layout/editor_preview.h"

#include "layout/editor_preview_access.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace tarvo::layout {

namespace {

const QColor BACKGROUND(0x44, 0x48, 0x50);
const QColor OUTLINE(0x00, 0xD9, 0xFF);

} // namespace

PageCanvas::PageCanvas(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("preview_canvas"));
    // Tab reaches the page, so the arrow keys move the element chosen in the element list
    setFocusPolicy(Qt::StrongFocus);
    install_canvas_access(); // before the name, whose change event may already ask for the interface
    setAccessibleName(QStringLiteral("Seitenvorschau"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageCanvas::set_page(const QImage& scaled, QPointF offset)
{
    m_page = scaled;
    m_offset = offset;
    update();
}

void PageCanvas::set_elements(QList<Element> elements)
{
    m_elements = std::move(elements);
    QAccessibleEvent changed(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&changed);
}

void PageCanvas::set_selection(const QList<QRectF>& boxes, int current)
{
    m_boxes = boxes;
    m_current = current;
    update();
}

void PageCanvas::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), BACKGROUND);
    if (!m_page.isNull())
        p.drawImage(m_offset, m_page);
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (i == m_current)
            continue;
        QPen dashed(OUTLINE, 1);
        dashed.setDashPattern({ 3, 3 });
        p.setPen(dashed);
        p.setBrush(Qt::NoBrush);
        p.drawRect(m_boxes[i]);
    }
    if (m_current >= 0 && m_current < m_boxes.size()) {
        const QRectF box = m_boxes[m_current];
        p.setPen(QPen(OUTLINE, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        p.setPen(Qt::NoPen);
        p.setBrush(OUTLINE);
        p.drawRect(QRectF(box.right() - 5, box.bottom() - 5, 10, 10));
    }
}

void PageCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    Q_EMIT pressed(event->position());
}

void PageCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        Q_EMIT moved(event->position());
}

void PageCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT released(event->position());
}

void PageCanvas::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        Q_EMIT nudged(-1, 0, shift);
        break;
    case Qt::Key_Right:
        Q_EMIT nudged(1, 0, shift);
        break;
    case Qt::Key_Up:
        Q_EMIT nudged(0, -1, shift);
        break;
    case Qt::Key_Down:
        Q_EMIT nudged(0, 1, shift);
        break;
    case Qt::Key_Z:
        if (!ctrl)
            return QWidget::keyPressEvent(event);
        Q_EMIT undo_requested();
        break;
    case Qt::Key_Y:
        if (!ctrl)
            return QWidget::keyPressEvent(event);
        Q_EMIT redo_requested();
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    // consumed: the arrows move the element, not the scroll bars
    event->accept();
}

PreviewArea::PreviewArea(QWidget* parent)
    : QScrollArea(parent)
    , m_canvas(new PageCanvas)
{
    setObjectName(QStringLiteral("preview_area"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, BACKGROUND);
    setPalette(pal);
    setBackgroundRole(QPalette::Window);
    setWidget(m_canvas);
    verticalScrollBar()->setSingleStep(WHEEL_UNIT);
    horizontalScrollBar()->setSingleStep(WHEEL_UNIT);
}

void PreviewArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    Q_EMIT resized();
}

void PreviewArea::wheelEvent(QWheelEvent* event)
{
    // one unit per notch; a delta smaller than a notch scrolls nothing
    const int units = -(event->angleDelta().y() / 120);
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + units * WHEEL_UNIT);
    event->accept();
}

} // namespace tarvo::layout
