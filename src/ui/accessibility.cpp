#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace tarvo::ui {

namespace {

constexpr const char* STATUS_LINE = "tarvo_status_line";

Announcer& announcer()
{
    static Announcer current;
    return current;
}

void send(QAccessibleEvent& event)
{
    if (announcer())
        announcer()(event);
    else
        QAccessible::updateAccessibility(&event);
}

// A status label as assistive technology sees it: a read-only status bar named by its text.
class StatusLineInterface : public QAccessibleWidget {
public:
    explicit StatusLineInterface(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StatusBar)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        auto* label = static_cast<QLabel*>(widget());
        if (kind == QAccessible::Name)
            return label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
        if (kind == QAccessible::Value)
            return label->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }
};

QAccessibleInterface* status_line_factory(const QString& class_name, QObject* object)
{
    if (class_name != QLatin1String("QLabel") || !object || !object->property(STATUS_LINE).toBool())
        return nullptr;
    return new StatusLineInterface(static_cast<QLabel*>(object));
}

} // namespace

void mark_status_line(QLabel* label)
{
    static const bool installed = [] {
        QAccessible::installFactory(status_line_factory);
        return true;
    }();
    Q_UNUSED(installed);
    label->setProperty(STATUS_LINE, true);
    // an interface made before (Qt may make one when the label gets its first text) is made anew
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label);
        made && made->role() != QAccessible::StatusBar)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void set_status(QLabel* label, const QString& text)
{
    label->setText(text);
    announce(label);
}

void announce(QWidget* widget)
{
    QAccessibleEvent changed(widget, QAccessible::NameChanged);
    send(changed);
    // an alert makes screen readers speak the new text even when the focus is elsewhere
    QAccessibleEvent alert(widget, QAccessible::Alert);
    send(alert);
}

void set_announcer(Announcer replacement)
{
    announcer() = std::move(replacement);
}

} // namespace tarvo::ui
