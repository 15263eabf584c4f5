#include "layout/editor_preview_access.h"

#include "layout/editor_preview.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace tarvo::layout {

namespace {

// One element of the page: read live from the canvas, so it never shows a stale box.
class ElementAccess : public QAccessibleInterface {
public:
    ElementAccess(PageCanvas* canvas, int index)
        : m_canvas(canvas)
        , m_index(index)
    {
    }

    bool isValid() const override { return m_canvas && m_index < m_canvas->elements().size(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_canvas ? m_canvas->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_canvas.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override { }
    QAccessible::Role role() const override { return QAccessible::Graphic; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name)
            return {};
        return m_canvas->elements().at(m_index).name;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect box = m_canvas->elements().at(m_index).box.toAlignedRect();
        return QRect(m_canvas->mapToGlobal(box.topLeft()), box.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.selected = m_canvas->elements().at(m_index).selected;
        s.invisible = !m_canvas->isVisible();
        return s;
    }

private:
    QPointer<PageCanvas> m_canvas;
    int m_index;
};

// The canvas with one child per element; the children outlive the canvas's interface by a moment.
class CanvasAccess : public QAccessibleWidget {
public:
    explicit CanvasAccess(PageCanvas* canvas)
        : QAccessibleWidget(canvas, QAccessible::Canvas)
    {
    }

    ~CanvasAccess() override
    {
        // this runs inside Qt's own removal from its cache, which must not change under it: the
        // children go on the next turn of the event loop (or with the cache at the program's end)
        if (m_children.empty() || !QCoreApplication::instance())
            return;
        QTimer::singleShot(0, QCoreApplication::instance(), [children = m_children] {
            for (QAccessible::Id id : children)
                if (QAccessible::accessibleInterface(id))
                    QAccessible::deleteAccessibleInterface(id);
        });
    }

    int childCount() const override { return int(canvas()->elements().size()); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        while (int(m_children.size()) <= index)
            m_children.push_back(
                QAccessible::registerAccessibleInterface(new ElementAccess(canvas(), int(m_children.size()))));
        return QAccessible::accessibleInterface(m_children[std::size_t(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (std::size_t i = 0; i < m_children.size(); ++i)
            if (QAccessible::accessibleInterface(m_children[i]) == child)
                return int(i);
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = canvas()->mapFromGlobal(QPoint(x, y));
        // the element drawn last lies on top
        for (int i = childCount() - 1; i >= 0; --i)
            if (canvas()->elements().at(i).box.contains(at))
                return child(i);
        return nullptr;
    }

private:
    PageCanvas* canvas() const { return static_cast<PageCanvas*>(widget()); }

    mutable std::vector<QAccessible::Id> m_children;
};

QAccessibleInterface* canvas_factory(const QString& class_name, QObject* object)
{
    if (class_name != QLatin1String(PageCanvas::staticMetaObject.className()) || !object)
        return nullptr;
    return new CanvasAccess(static_cast<PageCanvas*>(object));
}

} // namespace

void install_canvas_access()
{
    static const bool installed = [] {
        QAccessible::installFactory(canvas_factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tarvo::layout
