/*
 * Makes a window usable without a mouse. It walks the layouts to list the widgets in reading
 * order, and from that order ties labels to inputs, hands out mnemonic letters and chains the Tab
 * order. make_keyboard_ready runs these steps after the window's widgets and layouts exist, with
 * labels tied before letters are given, because a label takes part in the letters only once it has
 * a buddy. Letters are first planned for the window's own controls and its pages, then written
 * into the texts. close_on_escape works independently of all this.
 */
#include "ui/keyboard.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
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
    // Also null for tab bars, tab pages, splitter parts, scrolled contents and widgets outside
    // every layout, so tie_labels ties no label to a neighbour there.
    const QLayout* layout;
};
using Order = std::vector<Placed>;

// Declared ahead because add_layout and add_widget call each other as they descend.
void add_widget(QWidget* widget, const QLayout* holder, Order& out, bool top);

void add_layout(QLayout* layout, Order& out)
{
    // The items are first put into reading order, then descended into; spacers hold neither a
    // widget nor a layout and drop out in the last loop.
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
        // A grid numbers its items as they were added, so they are sorted by row, then column:
        // cells added at (1,0), (0,1), (0,0) are read as (0,0), (0,1), (1,0). Items that share a
        // cell keep the order they were added in.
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
        // Item 0 of a right-to-left box stands at the right and of a bottom-to-top box at the
        // bottom, so reversing gives left to right and top to bottom.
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
    // A child that is a window of its own, such as a dialog, has its own Tab order. `top` lets the
    // starting window through, which would fail this test itself.
    if (!top && widget->isWindow())
        return;
    out.push_back({ widget, holder });
    // The contents of scroll areas, tab widgets and splitters are reached through their own
    // accessors, so each of these branches returns before the general layout walk.
    if (auto* scroll = qobject_cast<QScrollArea*>(widget)) {
        if (scroll->widget())
            add_widget(scroll->widget(), nullptr, out, false);
        return;
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        // The bar goes in ahead of the pages, so Tab reaches the tabs before the controls below
        // them. Hidden pages are walked as well.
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
    // The line edit in a spin box or the viewport of a text field is not a stop of its own. A
    // QScrollArea is left out because it holds independent controls.
    return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget)
        || (qobject_cast<const QAbstractScrollArea*>(widget) && !qobject_cast<const QScrollArea*>(widget));
}

bool is_plain(const QLabel* label)
{
    // In rich text "&" begins an entity such as "&lt;" and not a mnemonic, so such labels are
    // neither tied nor given a letter.
    return label->textFormat() == Qt::PlainText
        || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
}

Order placed_order(QWidget* window)
{
    Order order;
    add_widget(window, nullptr, order, true);
    // widgets outside every layout come last, in the order they were made
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // The layouts may have listed this child already; a second entry would upset the Tab
        // chain.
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
    // Writing i + 1 < size keeps an empty order from wrapping around, as size - 1 would with an
    // unsigned type.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(order[i].widget);
        if (!label || !is_plain(label) || plain_text(label->text()).trimmed().isEmpty())
            continue;
        QWidget* next = order[i + 1].widget;
        // A buddy set earlier stays. Word-wrapped labels are taken as running text, and buttons
        // and tab bars carry texts of their own, so none of these are tied.
        if (!label->buddy() && !label->wordWrap() && order[i].layout && order[i].layout == order[i + 1].layout
            && takes_tab_focus(next, window) && !qobject_cast<QAbstractButton*>(next) && !qobject_cast<QTabBar*>(next))
            label->setBuddy(next);
        // This also serves buddies set elsewhere, but an accessible name that exists wins.
        // "&Name:" gives "Name:".
        if (label->buddy() && label->buddy()->accessibleName().isEmpty())
            label->buddy()->setAccessibleName(plain_text(label->text()).trimmed());
    }
}

// The letter after a single "&", lower case, or a null character.
QChar mnemonic_of(const QString& text)
{
    // "&&" shows a plain ampersand and is skipped as a pair: in "A && &B" the result is "b". A
    // lone "&" at the end has no letter after it and is ignored.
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

// Letters and digits every keyboard layout has (no umlauts: a Swiss or English keyboard lacks them).
bool usable(QChar c)
{
    return c.unicode() < 128 && c.isLetterOrNumber();
}

// The page of a tab or stack that holds the widget, or none: mnemonics only need to differ between
// controls that can be seen together.
const QWidget* page_of(const QWidget* widget)
{
    // Climbing stops at the innermost page. A QTabWidget keeps its pages in an internal
    // QStackedWidget, so this one test covers tabs and stacks.
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (w->parentWidget() && qobject_cast<const QStackedWidget*>(w->parentWidget()))
            return w;
    return nullptr;
}

// A button or labelled field that shows a mnemonic.
struct Target {
    // Exactly one of the two pointers is set; the methods below rely on it and ask the button
    // first.
    QAbstractButton* button = nullptr;
    QLabel* label = nullptr;
    QString text() const { return button ? button->text() : label->text(); }
    const QWidget* page() const { return page_of(button ? static_cast<QWidget*>(button) : label); }
    void set_text(const QString& text) const { button ? button->setText(text) : label->setText(text); }
};

// The letters a text offers, best first: word beginnings, then the rest.
std::vector<QChar> candidates(const QString& text)
{
    // The letters are lower case and without repeats. "Datei öffnen" gives d, then a, t, e, i, f,
    // n: the "ö" begins a word but is not usable.
    std::vector<QChar> letters;
    const auto add = [&letters](QChar c) {
        if (std::find(letters.begin(), letters.end(), c) == letters.end())
            letters.push_back(c);
    };
    for (qsizetype i = 0; i < text.size(); ++i)
        if (usable(text[i]) && (i == 0 || !text[i - 1].isLetterOrNumber()))
            add(text[i].toLower());
    for (qsizetype i = 0; i < text.size(); ++i)
        if (usable(text[i]))
            add(text[i].toLower());
    return letters;
}

// Gives as many targets as possible a letter of their own (augmenting paths, so a target with few
// letters is not left without one by an earlier target that had others to choose from).
class Matching {
public:
    Matching(const std::vector<std::vector<QChar>>& options, const QSet<QChar>& blocked)
        : m_options(options)
        , m_blocked(blocked)
        , m_chosen(options.size())
    {
        // Each target starts with a fresh visited set. One placed earlier may be moved to another
        // letter later but never loses its place; one that finds no letter keeps a null character.
        for (std::size_t i = 0; i < options.size(); ++i) {
            QSet<QChar> visited;
            augment(i, visited);
        }
    }
    const std::vector<QChar>& chosen() const { return m_chosen; }

private:
    bool augment(std::size_t i, QSet<QChar>& visited)
    {
        // If the letter has an owner, that owner is asked to move first. With target 0 offering s,
        // p and target 1 only s, 0 takes s; then 1 asks for s, 0 moves to p, and both have a
        // letter. `visited` lets each letter be tried once per search, which ends the recursion.
        for (QChar c : m_options[i]) {
            if (m_blocked.contains(c) || visited.contains(c))
                continue;
            visited.insert(c);
            const auto owner = m_owner.find(c);
            if (owner == m_owner.end() || augment(*owner, visited)) {
                // Looked up anew instead of written through `owner`, because the recursive call
                // may have inserted into the hash and made that iterator invalid.
                m_owner[c] = i;
                m_chosen[i] = c;
                return true;
            }
        }
        return false;
    }

    // Both references are read only while the constructor runs, so plan_with may add to its
    // `common` set afterwards without changing a finished matching.
    const std::vector<std::vector<QChar>>& m_options;
    const QSet<QChar>& m_blocked;
    std::vector<QChar> m_chosen;
    QHash<QChar, std::size_t> m_owner;
};

// The text with "&" before the first occurrence of the letter (as candidates() found it).
QString marked(const QString& text, QChar letter)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    qsizetype at = -1;
    // Word beginnings are searched before other places, as in candidates(): "Kopie ohne" with "o"
    // becomes "Kopie &ohne". The letter must occur in the text.
    for (qsizetype i = 0; i < escaped.size() && at < 0; ++i)
        if (escaped[i].toLower() == letter && (i == 0 || !escaped[i - 1].isLetterOrNumber()))
            at = i;
    for (qsizetype i = 0; i < escaped.size() && at < 0; ++i)
        if (escaped[i].toLower() == letter)
            at = i;
    return escaped.left(at) + QLatin1Char('&') + escaped.mid(at);
}

// Letters for targets, not yet shown: the window's own targets are matched together with one page,
// then each other page apart.
struct Plan {
    std::vector<std::pair<Target, QChar>> letters;
    std::size_t count() const { return letters.size(); }
};

Plan plan_with(const QWidget* reference, const std::vector<Target>& global,
    const QHash<const QWidget*, std::vector<Target>>& paged, QSet<QChar> common,
    const QHash<const QWidget*, QSet<QChar>>& on_page)
{
    // The window's own controls are visible beside every page, so they must avoid the letters kept
    // on all of them. A control on a page needs to avoid only those of its own page and the common
    // ones.
    QSet<QChar> on_any_page;
    for (const QSet<QChar>& letters : on_page)
        on_any_page.unite(letters);
    Plan plan;
    std::vector<Target> first = global;
    // A null reference finds no entry here, so the window's own targets are then matched alone.
    const std::vector<Target> reference_targets = paged.value(reference);
    first.insert(first.end(), reference_targets.begin(), reference_targets.end());
    std::vector<std::vector<QChar>> options;
    for (const Target& t : first) {
        std::vector<QChar> letters = candidates(plain_text(t.text()));
        const QSet<QChar> taken = t.page() ? on_page.value(t.page()) : on_any_page;
        letters.erase(std::remove_if(letters.begin(), letters.end(), [&taken](QChar c) { return taken.contains(c); }),
            letters.end());
        options.push_back(std::move(letters));
    }
    const Matching together(options, common);
    for (std::size_t i = 0; i < first.size(); ++i) {
        const QChar c = together.chosen()[i];
        if (c.isNull())
            continue;
        plan.letters.emplace_back(first[i], c);
        // Only letters of the window's own targets block the remaining pages; a letter used on the
        // reference page may be used again on another, as the two are not seen together. `common`
        // is a copy, so each plan starts from the same kept letters.
        if (!first[i].page())
            common.insert(c);
    }
    for (auto it = paged.cbegin(); it != paged.cend(); ++it) {
        if (it.key() == reference)
            continue;
        QSet<QChar> blocked = common;
        blocked.unite(on_page.value(it.key()));
        std::vector<std::vector<QChar>> page_options;
        for (const Target& t : *it)
            page_options.push_back(candidates(plain_text(t.text())));
        const Matching alone(page_options, blocked);
        for (std::size_t i = 0; i < it->size(); ++i)
            if (!alone.chosen()[i].isNull())
                plan.letters.emplace_back((*it)[i], alone.chosen()[i]);
    }
    return plan;
}

void assign_mnemonics(const QList<QWidget*>& order)
{
    // Labels count only with a buddy, since their mnemonic moves the focus there.
    std::vector<Target> targets;
    for (QWidget* widget : order) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty())
            targets.push_back({ button, nullptr });
        else if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy() && is_plain(label))
            targets.push_back({ nullptr, label });
    }
    // letters kept from before, outside every page and per page, and the targets still without one
    QSet<QChar> common;
    QHash<const QWidget*, QSet<QChar>> on_page;
    std::vector<Target> global;
    QHash<const QWidget*, std::vector<Target>> paged;
    for (const Target& t : targets) {
        // A text that already has a mnemonic is never rewritten, so calling this again leaves the
        // assigned letters in place.
        const QChar kept = mnemonic_of(t.text());
        if (!kept.isNull())
            (t.page() ? on_page[t.page()] : common).insert(kept);
        else if (t.page())
            paged[t.page()].push_back(t);
        else
            global.push_back(t);
    }
    // the page matched with the window's own targets is the one that leaves the fewest without a letter
    Plan best = plan_with(nullptr, global, paged, common, on_page);
    // Example: "OK" in the window and a page control that offers only "o". Matched alone, "OK"
    // takes o and the control gets nothing; matched together, "OK" moves to k and both have a
    // letter. On a tie the earlier plan stays.
    for (auto it = paged.cbegin(); it != paged.cend(); ++it) {
        Plan plan = plan_with(it.key(), global, paged, common, on_page);
        if (plan.count() > best.count())
            best = std::move(plan);
    }
    // Texts change only after the choice is made, because every plan reads its candidates from the
    // unmarked texts.
    for (const auto& [target, letter] : best.letters)
        target.set_text(marked(target.text(), letter));
}

} // namespace

QString plain_text(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    // Each "&" is dropped and the character after it kept, so "&Ja && Nein" becomes "Ja & Nein".
    // An "&" at the very end stays.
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
    // Visibility and enabled state are not looked at, so controls on hidden pages get their place
    // in the chain too.
    if (widget == window || widget->window() != window || !(widget->focusPolicy() & Qt::TabFocus))
        return false;
    // The tab bar stands in for its tab widget, and the controls inside stand in for a scroll
    // area.
    if (qobject_cast<const QTabWidget*>(widget) || qobject_cast<const QScrollArea*>(widget))
        return false;
    // A part at any depth inside a compound control is refused, not just a direct child.
    for (const QWidget* p = widget->parentWidget(); p && p != window; p = p->parentWidget())
        if (is_compound(p))
            return false;
    return true;
}

void make_keyboard_ready(QWidget* window)
{
    for (auto* area : window->findChildren<QScrollArea*>())
        area->setFocusPolicy(Qt::NoFocus); // Tab goes to the controls inside; showing one scrolls to it
    // Otherwise Tab would insert a tab character and the keyboard focus could not leave the field
    // that way.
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
        // setTabOrder places the second widget right after the first, so the pairs must overlap
        // and run forward: A, B, C needs (A, B), then (B, C).
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void close_on_escape(QWidget* window)
{
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    // With the window as context object, the connection ends when the window is destroyed and the
    // captured pointer is not used after that.
    QObject::connect(escape, &QShortcut::activated, window, [window] {
        // an open drop-down list or popup takes the first Escape for itself
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        // close() sends a close event, so the window's closeEvent can still ask or refuse.
        window->close();
    });
}

} // namespace tarvo::ui
