/*
 * Carries out the work on page elements that is the same for every browser: finding, reading,
 * filling, selecting and clicking. A method sends one of the JavaScript functions below through
 * call, call_for_element or call_for_elements, which the back end implements, and turns the JSON
 * answer into text, a bool, an Element or an OperationError with a German message. Typing and
 * clicking take two steps: a script focuses or measures the element, then insert_text, set_file or
 * click_at delivers the input, so the focus and scroll position must survive in between. The batch
 * functions splice the same scripts into one larger function to save round trips. At the end,
 * start_browser picks the back end by browser name.
 */
#include "handoff/browser.h"

#include "handoff/bidi_browser.h"
#include "handoff/cdp_browser.h"
#include "store/settings.h"

#include <QDir>

namespace tarvo::handoff {

namespace {

// The page scripts: each is called with the element as `this` where it needs one.
const char* const FIND = R"JS(function (by, value) {
  const root = this && this.nodeType ? this : document;
  if (by === 'xpath') {
    const found = document.evaluate(value, root, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
    const out = [];
    for (let i = 0; i < found.snapshotLength; ++i)
      if (found.snapshotItem(i).nodeType === 1) out.push(found.snapshotItem(i));
    return out;
  }
  if (by === 'tag') return Array.from(root.getElementsByTagName(value));
  let selector = value;
  if (by === 'id') selector = '[id="' + CSS.escape(value) + '"]';
  if (by === 'name') selector = '[name="' + CSS.escape(value) + '"]';
  return Array.from(root.querySelectorAll(selector));
})JS";

// Kept apart from FIND so that only one element has to cross to the program. The function gives
// null, not undefined, when nothing matches. An XPath may also match text or attribute nodes;
// these are skipped, as callers need elements. Called with null as `this`, as the batch functions
// do, it searches the whole document.
const char* const FIND_FIRST = R"JS(function (by, value) {
  const root = this && this.nodeType ? this : document;
  if (by === 'xpath') {
    const found = document.evaluate(value, root, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
    for (let i = 0; i < found.snapshotLength; ++i)
      if (found.snapshotItem(i).nodeType === 1) return found.snapshotItem(i);
    return null;
  }
  if (by === 'tag') return root.getElementsByTagName(value)[0] || null;
  let selector = value;
  if (by === 'id') selector = '[id="' + CSS.escape(value) + '"]';
  if (by === 'name') selector = '[name="' + CSS.escape(value) + '"]';
  return root.querySelector(selector);
})JS";

// Assigning value from a script fires no events, so input and change are dispatched by hand for
// the page's listeners. A field that is already empty gets the focus but no events.
const char* const CLEAR = R"JS(function () {
  this.focus();
  if (!('value' in this) || this.value === '') return;
  this.value = '';
  this.dispatchEvent(new Event('input', { bubbles: true }));
  this.dispatchEvent(new Event('change', { bubbles: true }));
})JS";

// focuses the field with the caret at its end; tells whether it is a file input
const char* const FOCUS_END = R"JS(function () {
  if (this.localName === 'input' && this.type === 'file') return true;
  this.scrollIntoView({ block: 'center', inline: 'nearest' });
  this.focus();
  // a field without a caret (number, email, date) refuses a selection; it is focused all the same
  try { const n = this.value.length; this.setSelectionRange(n, n); } catch (e) {}
  return false;
})JS";

// empties a text field and leaves it focused, as clear does before typing
const char* const EMPTY_AND_FOCUS = R"JS(function () {
  this.scrollIntoView({ block: 'center', inline: 'nearest' });
  this.focus();
  if ('value' in this && this.value !== '') {
    this.value = '';
    this.dispatchEvent(new Event('input', { bubbles: true }));
    this.dispatchEvent(new Event('change', { bubbles: true }));
  }
})JS";

// Scrolls first and measures afterwards, because getBoundingClientRect is relative to the viewport
// and scrolling moves the box. A box at left 100, top 200, 40 wide and 20 high gives [120, 210,
// 40, 20].
const char* const CENTER = R"JS(function () {
  this.scrollIntoView({ block: 'center', inline: 'center' });
  const r = this.getBoundingClientRect();
  return [r.left + r.width / 2, r.top + r.height / 2, r.width, r.height];
})JS";

const char* const VALUE = R"JS(function () {
  return this.value === undefined || this.value === null ? null : String(this.value);
})JS";

const char* const ATTRIBUTE = R"JS(function (name) { return this.getAttribute(name); })JS";

const char* const PROPERTY = R"JS(function (name) {
  const v = this[name];
  return v === undefined || v === null ? null : String(v);
})JS";

const char* const TEXT = R"JS(function () { return (this.innerText || '').trim(); })JS";

// An element counts as hidden only when both sides are zero, so one with no width but some height
// goes on to the style checks. Where the engine has checkVisibility, it also takes ancestors into
// account and treats opacity 0 as hidden.
const char* const DISPLAYED = R"JS(function () {
  if (!this.isConnected) return false;
  const r = this.getBoundingClientRect();
  if (r.width === 0 && r.height === 0) return false;
  const s = getComputedStyle(this);
  if (s.display === 'none' || s.visibility === 'hidden' || s.visibility === 'collapse') return false;
  if (typeof this.checkVisibility === 'function')
    return this.checkVisibility({ opacityProperty: true, visibilityProperty: true });
  return true;
})JS";

// selects the first option whose visible text (blanks collapsed) or value is the wanted one
const char* const SELECT = R"JS(function (by, wanted) {
  const plain = (s) => s.replace(/\s+/g, ' ').trim();
  for (const option of this.options) {
    if (by === 'text' ? plain(option.text) !== plain(wanted) : option.value !== wanted) continue;
    if (!option.selected) {
      this.focus();
      option.selected = true;
      this.dispatchEvent(new Event('input', { bubbles: true }));
      this.dispatchEvent(new Event('change', { bubbles: true }));
    }
    return true;
  }
  return false;
})JS";

// The strings must match those FIND and FIND_FIRST compare with. "css" has no branch there: the
// value is used unescaped as the selector.
const char* by_name(By by)
{
    switch (by) {
    case By::id:
        return "id";
    case By::name:
        return "name";
    case By::css:
        return "css";
    case By::xpath:
        return "xpath";
    case By::tag:
        return "tag";
    }
    // Reached only for a value outside the enumerators. Without a default label, compilers can
    // warn when a new By is not handled above.
    return "css";
}

QString describe(By by, const QString& value)
{
    switch (by) {
    case By::id:
        return QStringLiteral("id „") + value + QStringLiteral("“");
    case By::name:
        return QStringLiteral("Name „") + value + QStringLiteral("“");
    case By::tag:
        return QStringLiteral("Tag „") + value + QStringLiteral("“");
    // CSS selectors and XPath expressions are shown bare, since they explain themselves in the
    // message.
    default:
        return QStringLiteral("„") + value + QStringLiteral("“");
    }
}

// Anything but a JSON string becomes an empty text. Callers therefore cannot tell a null answer,
// such as an absent attribute, from an empty one.
QString text_of(const nlohmann::json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// "Edge", "Chrome" or "Firefox"; InputError for any other name.
store::BrowserKind known(const QString& browser)
{
    if (const std::optional<store::BrowserKind> kind = store::browser_named(browser))
        return *kind;
    throw InputError(QStringLiteral("Unbekannter Browser „") + browser
        + QStringLiteral("“. Bitte in den Einstellungen Edge, Chrome oder Firefox wählen."));
}

// a selection list without the option of the value
OperationError missing_value(const QString& browser, const QString& value)
{
    return OperationError(browser + QStringLiteral(": In der Auswahlliste fehlt die Option mit dem Wert „") + value
        + QStringLiteral("“."));
}

} // namespace

std::vector<Element> Browser::find_all(By by, const QString& value)
{
    return call_for_elements(nullptr, FIND, { by_name(by), value.toStdString() });
}

std::vector<Element> Browser::find_all_in(const Element& parent, By by, const QString& value)
{
    // The parent becomes `this` and so the search root. An XPath starting with "//" still searches
    // the whole document; it needs ".//" to stay below the parent.
    return call_for_elements(&parent, FIND, { by_name(by), value.toStdString() });
}

void Browser::missing_element(By by, const QString& value) const
{
    throw OperationError(
        m_name + QStringLiteral(": Auf der Seite fehlt das Element ") + describe(by, value) + QLatin1Char('.'));
}

Element Browser::find(By by, const QString& value)
{
    std::optional<Element> found = call_for_element(nullptr, FIND_FIRST, { by_name(by), value.toStdString() });
    // missing_element never returns, so the dereference below always has an element.
    if (!found)
        missing_element(by, value);
    return *found;
}

Element Browser::find_in(const Element& parent, By by, const QString& value)
{
    std::optional<Element> found = call_for_element(&parent, FIND_FIRST, { by_name(by), value.toStdString() });
    if (!found)
        missing_element(by, value);
    return *found;
}

void Browser::clear(const Element& element)
{
    call(&element, CLEAR, nlohmann::json::array());
}

void Browser::type(const Element& element, const QString& text)
{
    // True means a file input, which FOCUS_END leaves unfocused. For other fields the caret is now
    // at the end where the field allows it, so the text is added to what is already there.
    const nlohmann::json is_file = call(&element, FOCUS_END, nlohmann::json::array());
    if (is_file.is_boolean() && is_file.get<bool>())
        set_file(element, text);
    else if (!text.isEmpty())
        insert_text(element, text);
}

void Browser::replace_text(const Element& element, const QString& text)
{
    // Does not check for a file input, unlike type. With an empty text this call is all that
    // happens, and the field stays empty and focused.
    call(&element, EMPTY_AND_FOCUS, nlohmann::json::array());
    if (!text.isEmpty())
        insert_text(element, text);
}

QString Browser::fill_text(const QString& id, const QString& text)
{
    // front() needs at least one value, so an override of fill_texts must return one for the field
    // or throw.
    return fill_texts({ { id, text } }).front();
}

std::vector<QString> Browser::fill_texts(const std::vector<std::pair<QString, QString>>& fields)
{
    std::vector<QString> values;
    for (const auto& [id, text] : fields) {
        const Element field = find(By::id, id);
        replace_text(field, text);
        // Read back after the typing, so the result shows what the field really holds, for example
        // a text cut by maxlength. When a later find fails, the values gathered so far are lost
        // but the fields stay filled.
        values.push_back(value(field));
    }
    return values;
}

std::string Browser::fill_function(const char* insert)
{
    // `insert` is pasted in as source text, so it must be a function expression. An empty text
    // skips it and counts as inserted. For ('a', '1', 'b', '') with both fields present the result
    // is [a, true, '1', b, true, '']; with 'b' missing it is [a, true, '1', null, false, null].
    return std::string("function (...fields) {\n  const out = [];\n")
        + "  for (let i = 0; i + 1 < fields.length; i += 2) {\n" + "    const field = (" + FIND_FIRST
        + ").call(null, 'id', fields[i]);\n" + "    if (!field) { out.push(null, false, null); break; }\n" + "    ("
        + EMPTY_AND_FOCUS + ").call(field);\n" + "    const inserted = fields[i + 1] === '' || (" + insert
        + ").call(field, fields[i + 1]);\n" + "    out.push(field, inserted, (" + VALUE
        + ").call(field));\n  }\n  return out;\n}";
}

void Browser::select_values(const std::vector<std::pair<QString, QString>>& fields)
{
    for (const auto& [id, value] : fields)
        select_by_value(find(By::id, id), value);
}

void Browser::select_values_at_once(const std::vector<std::pair<QString, QString>>& fields)
{
    // null when every field took its value, else the first failing field's index and whether it is missing
    static const std::string select = std::string("function (...fields) {\n")
        + "  for (let i = 0; i + 1 < fields.length; i += 2) {\n" + "    const field = (" + FIND_FIRST
        + ").call(null, 'id', fields[i]);\n" + "    if (!field) return [i / 2, true];\n" + "    if (!(" + SELECT
        + ").call(field, 'value', fields[i + 1])) return [i / 2, false];\n  }\n  return null;\n}";
    // One flat list of id, value, id, value, which the script walks in steps of two. Its i / 2 is
    // therefore the index into `fields`: i = 4 means the third pair.
    nlohmann::json arguments = nlohmann::json::array();
    for (const auto& [id, value] : fields) {
        arguments.push_back(id.toStdString());
        arguments.push_back(value.toStdString());
    }
    const nlohmann::json failed = call(nullptr, select, arguments);
    if (failed.is_null())
        return;
    if (failed.is_array() && failed.size() == 2 && failed[0].is_number_integer() && failed[1].is_boolean()) {
        const auto at = failed[0].get<long long>();
        // The index comes from the page's answer, so its range is checked before it is used.
        if (at >= 0 && size_t(at) < fields.size()) {
            const auto& [id, value] = fields[size_t(at)];
            if (failed[1].get<bool>())
                missing_element(By::id, id);
            throw missing_value(m_name, value);
        }
    }
    // Going through the fields again is harmless for options still selected: SELECT fires events
    // only when it changes something.
    select_values(fields); // an answer of no known form: field by field, with their own failures
}

void Browser::click(const Element& element)
{
    const nlohmann::json box = call(&element, CENTER, nlohmann::json::array());
    if (!box.is_array() || box.size() != 4 || !box[0].is_number() || !box[1].is_number())
        throw OperationError(m_name + QStringLiteral(": Die Lage eines Elements der Seite ist unbekannt."));
    // One side of zero is enough to refuse the click, which is stricter than displayed.
    if (box[2].get<double>() <= 0 || box[3].get<double>() <= 0)
        throw OperationError(
            m_name + QStringLiteral(": Ein Element der Seite ist nicht sichtbar und kann nicht angeklickt werden."));
    click_at(box[0].get<double>(), box[1].get<double>());
}

QString Browser::value(const Element& element)
{
    return text_of(call(&element, VALUE, nlohmann::json::array()));
}

QString Browser::attribute(const Element& element, const QString& name)
{
    // The braces make a one-element JSON array, the argument list of the script function.
    return text_of(call(&element, ATTRIBUTE, { name.toStdString() }));
}

QString Browser::property(const Element& element, const QString& name)
{
    return text_of(call(&element, PROPERTY, { name.toStdString() }));
}

QString Browser::text(const Element& element)
{
    return text_of(call(&element, TEXT, nlohmann::json::array()));
}

bool Browser::displayed(const Element& element)
{
    const nlohmann::json shown = call(&element, DISPLAYED, nlohmann::json::array());
    return shown.is_boolean() && shown.get<bool>();
}

void Browser::select_by_text(const Element& select, const QString& text)
{
    // Two plain strings in braces become the array ["text", …], not an object. SELECT collapses
    // blanks on both sides, so "10  EUR" finds " 10 EUR ", while select_by_value compares exactly.
    const nlohmann::json done = call(&select, SELECT, { "text", text.toStdString() });
    if (!done.is_boolean() || !done.get<bool>())
        throw OperationError(
            m_name + QStringLiteral(": In der Auswahlliste fehlt die Option „") + text + QStringLiteral("“."));
}

void Browser::select_by_value(const Element& select, const QString& value)
{
    const nlohmann::json done = call(&select, SELECT, { "value", value.toStdString() });
    if (!done.is_boolean() || !done.get<bool>())
        throw missing_value(m_name, value);
}

QString headless_argument(const QString& browser)
{
    return known(browser) == store::BrowserKind::Firefox ? QStringLiteral("-headless")
                                                         : QStringLiteral("--headless=new");
}

std::unique_ptr<Browser> start_browser(
    const QString& browser, const QStringList& arguments, const BrowserOptions& options)
{
    // An unknown name throws InputError here, before any browser object is created. The extra
    // arguments come after the caller's own. Only Firefox receives start_cache, and on_start is
    // neither called nor passed on here.
    if (known(browser) == store::BrowserKind::Firefox)
        return std::make_unique<BidiBrowser>(
            browser, arguments + options.extra_arguments, options.prepare_profile, options.start_cache);
    return std::make_unique<CdpBrowser>(browser, arguments + options.extra_arguments, options.prepare_profile);
}

} // namespace tarvo::handoff
