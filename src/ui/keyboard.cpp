#include "ui/keyboard.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSet>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <vector>

namespace tarvo::ui {

namespace {

// A widget in reading order with the layout that holds it (none for the window itself).
struct Placed {
    QWidget* widget;
    const QLayout* layout;
};
using Order = std::vector<Placed>;

void add_widget(QWidget* widget, const QLayout* holder, Order& out, bool top);

void add_layout(QLayout* layout, Order& out)
{
    QList<QLayoutItem*> items;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        struct Cell {
            int row, column, index;
        };
        std::vector<Cell> cells;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            cells.push_back({ row, column, i });
        }
        std::stable_sort(cells.begin(), cells.end(),
            [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
        for (const Cell& c : cells)
            items.append(grid->itemAt(c.index));
    } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        for (int row = 0; row < form->rowCount(); ++row)
            for (auto role : { QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole })
                if (QLayoutItem* item = form->itemAt(row, role))
                    items.append(item);
    } else {
        for (int i = 0; i < layout->count(); ++i)
            items.append(layout->itemAt(i));
        auto* box = qobject_cast<QBoxLayout*>(layout);
        if (box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop))
            std::reverse(items.begin(), items.end());
    }
    for (QLayoutItem* item : items) {
        if (QWidget* widget = item->widget())
            add_widget(widget, layout, out, false);
        else if (QLayout* inner = item->layout())
            add_layout(inner, out);
    }
}

void add_widget(QWidget* widget, const QLayout* holder, Order& out, bool top)
{
    if (!top && widget->isWindow())
        return;
    out.push_back({ widget, holder });
    if (auto* scroll = qobject_cast<QScrollArea*>(widget)) {
        if (scroll->widget())
            add_widget(scroll->widget(), nullptr, out, false);
        return;
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        if (auto* bar = tabs->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
            out.push_back({ bar, nullptr });
        for (int i = 0; i < tabs->count(); ++i)
            add_widget(tabs->widget(i), nullptr, out, false);
        return;
    }
    if (auto* splitter = qobject_cast<QSplitter*>(widget)) {
        for (int i = 0; i < splitter->count(); ++i)
            add_widget(splitter->widget(i), nullptr, out, false);
        return;
    }
    if (widget->layout())
        add_layout(widget->layout(), out);
}

// Controls whose child widgets are parts of the one control.
bool is_compound(const QWidget* widget)
{
    return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget)
        || (qobject_cast<const QAbstractScrollArea*>(widget) && !qobject_cast<const QScrollArea*>(widget));
}

bool is_plain(const QLabel* label)
{
    return label->textFormat() == Qt::PlainText
        || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
}

Order placed_order(QWidget* window)
{
    Order order;
    add_widget(window, nullptr, order, true);
    // widgets outside every layout come last, in the order they were made
    for (QWidget* child : window->findChildren<QWidget*>()) {
        const bool listed
            = std::any_of(order.begin(), order.end(), [child](const Placed& p) { return p.widget == child; });
        if (!listed && takes_tab_focus(child, window))
            order.push_back({ child, nullptr });
    }
    return order;
}

// A label standing right before an input in the same layout names it and lends it its mnemonic.
void tie_labels(const Order& order, QWidget* window)
{
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(order[i].widget);
        if (!label || !is_plain(label) || plain_text(label->text()).trimmed().isEmpty())
            continue;
        QWidget* next = order[i + 1].widget;
        if (!label->buddy() && !label->wordWrap() && order[i].layout && order[i].layout == order[i + 1].layout
            && takes_tab_focus(next, window) && !qobject_cast<QAbstractButton*>(next) && !qobject_cast<QTabBar*>(next))
            label->setBuddy(next);
        if (label->buddy() && label->buddy()->accessibleName().isEmpty())
            label->buddy()->setAccessibleName(plain_text(label->text()).trimmed());
    }
}

// The letter after a single "&", lower case, or a null character.
QChar mnemonic_of(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

bool usable(QChar c)
{
    return c.unicode() < 128 && c.isLetterOrNumber();
}

// The page of a tab or stack that holds the widget, or none: mnemonics only need to differ between
// controls that can be seen together.
const QWidget* page_of(const QWidget* widget)
{
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (w->parentWidget() && qobject_cast<const QStackedWidget*>(w->parentWidget()))
            return w;
    return nullptr;
}

// Letters taken in the window: outside every page, and per page.
class TakenLetters {
public:
    bool free(QChar c, const QWidget* page) const
    {
        if (m_common.contains(c))
            return false;
        if (page)
            return !m_pages.value(page).contains(c);
        for (const QSet<QChar>& letters : m_pages)
            if (letters.contains(c))
                return false;
        return true;
    }
    void take(QChar c, const QWidget* page)
    {
        if (page)
            m_pages[page].insert(c);
        else
            m_common.insert(c);
    }

private:
    QSet<QChar> m_common;
    QHash<const QWidget*, QSet<QChar>> m_pages;
};

// The text with a mnemonic on a free letter: word beginnings first, then any letter; unchanged when none is free.
QString with_mnemonic(const QString& text, TakenLetters& taken, const QWidget* page)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    std::vector<qsizetype> candidates;
    for (qsizetype i = 0; i < escaped.size(); ++i)
        if (usable(escaped[i]) && (i == 0 || !escaped[i - 1].isLetterOrNumber()))
            candidates.push_back(i);
    for (qsizetype i = 0; i < escaped.size(); ++i)
        if (usable(escaped[i]))
            candidates.push_back(i);
    for (qsizetype i : candidates) {
        const QChar c = escaped[i].toLower();
        if (!taken.free(c, page))
            continue;
        taken.take(c, page);
        return escaped.left(i) + QLatin1Char('&') + escaped.mid(i);
    }
    return text;
}

void assign_mnemonics(const QList<QWidget*>& order)
{
    struct Target {
        QAbstractButton* button = nullptr;
        QLabel* label = nullptr;
        QString text() const { return button ? button->text() : label->text(); }
        QWidget* widget() const { return button ? static_cast<QWidget*>(button) : label; }
    };
    std::vector<Target> targets;
    for (QWidget* widget : order) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty())
            targets.push_back({ button, nullptr });
        else if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy() && is_plain(label))
            targets.push_back({ nullptr, label });
    }
    TakenLetters taken;
    for (const Target& t : targets)
        if (const QChar c = mnemonic_of(t.text()); !c.isNull())
            taken.take(c, page_of(t.widget()));
    for (const Target& t : targets) {
        if (!mnemonic_of(t.text()).isNull())
            continue;
        const QString text = with_mnemonic(t.text(), taken, page_of(t.widget()));
        if (t.button)
            t.button->setText(text);
        else
            t.label->setText(text);
    }
}

} // namespace

QString plain_text(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain.append(text[i]);
    }
    return plain;
}

QList<QWidget*> reading_order(QWidget* window)
{
    QList<QWidget*> order;
    for (const Placed& p : placed_order(window))
        order.append(p.widget);
    return order;
}

bool takes_tab_focus(const QWidget* widget, const QWidget* window)
{
    if (widget == window || widget->window() != window || !(widget->focusPolicy() & Qt::TabFocus))
        return false;
    if (qobject_cast<const QTabWidget*>(widget) || qobject_cast<const QScrollArea*>(widget))
        return false;
    for (const QWidget* p = widget->parentWidget(); p && p != window; p = p->parentWidget())
        if (is_compound(p))
            return false;
    return true;
}

void make_keyboard_ready(QWidget* window)
{
    for (auto* area : window->findChildren<QScrollArea*>())
        area->setFocusPolicy(Qt::NoFocus); // Tab goes to the controls inside; showing one scrolls to it
    for (auto* text : window->findChildren<QPlainTextEdit*>())
        text->setTabChangesFocus(true);
    for (auto* text : window->findChildren<QTextEdit*>())
        text->setTabChangesFocus(true);
    const Order placed = placed_order(window);
    tie_labels(placed, window);
    const QList<QWidget*> order = reading_order(window);
    assign_mnemonics(order);
    QWidget* previous = nullptr;
    for (QWidget* widget : order) {
        if (!takes_tab_focus(widget, window))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void close_on_escape(QWidget* window)
{
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
}

} // namespace tarvo::ui
