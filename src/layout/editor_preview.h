#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QScrollArea>
#include <QString>
#include <QWidget>

namespace tarvo::layout {

// The drawing surface of the editor's preview: the scaled page, the selection outlines, and the
// pointer and key input, passed on as signals in canvas pixels (scrolling included).
class PageCanvas : public QWidget {
    Q_OBJECT
public:
    // One drawn element as assistive technology sees it: its name and box in canvas pixels.
    struct Element {
        QString name;
        QRectF box;
        bool selected = false;
    };

    explicit PageCanvas(QWidget* parent = nullptr);

    void set_page(const QImage& scaled, QPointF offset);
    // The elements on the page, exposed as the canvas's accessible children.
    void set_elements(QList<Element> elements);
    const QList<Element>& elements() const { return m_elements; }
    // Outline boxes in canvas pixels; the one at `current` is solid with a resize handle.
    void set_selection(const QList<QRectF>& boxes, int current);
    const QList<QRectF>& selection() const { return m_boxes; }
    const QImage& page() const { return m_page; }
    QPointF offset() const { return m_offset; }

Q_SIGNALS:
    void pressed(QPointF at);
    void moved(QPointF at);
    void released(QPointF at);
    void nudged(int dx, int dy, bool shift);
    void undo_requested();
    void redo_requested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage m_page;
    QPointF m_offset;
    QList<QRectF> m_boxes;
    int m_current = -1;
    QList<Element> m_elements;
};

// The scrolled frame around the canvas: reports its size changes and scrolls one unit per wheel notch.
class PreviewArea : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int WHEEL_UNIT = 20;

    explicit PreviewArea(QWidget* parent = nullptr);
    PageCanvas* canvas() const { return m_canvas; }

Q_SIGNALS:
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    PageCanvas* m_canvas;
};

} // namespace tarvo::layout
