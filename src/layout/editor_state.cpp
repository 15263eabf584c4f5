/*
 * Keeps the template under edit with its selection, its saved counterpart and two stacks of older
 * and newer versions. The constructor cuts the match into pages, then load_page sets the scope,
 * template and selection that the other methods read. Theme changes call checkpoint before they
 * write, so undo and redo can swap whole templates between m_template and the stacks. Number texts
 * carry a decimal comma for the panel, whereas theme values keep the point.
 */
#include "layout/editor_state.h"

#include "canvas/canvas.h"
#include "canvas/club_themes.h"
#include "core/errors.h"
#include "layout/template_model.h"

#include <QUuid>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tarvo::layout {

const QStringList PROPERTY_KEYS = { QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("w"), QStringLiteral("h"),
    QStringLiteral("gap"), QStringLiteral("column_gap"), QStringLiteral("size"), QStringLiteral("opacity"),
    QStringLiteral("radius"), QStringLiteral("slant"), QStringLiteral("align"), QStringLiteral("color"),
    QStringLiteral("visible"), QStringLiteral("bold"), QStringLiteral("literal") };

// Only transparency is a number; valid_theme_value checks the other keys as colours.
const QStringList THEME_KEYS = { QStringLiteral("background"), QStringLiteral("text"), QStringLiteral("accent"),
    QStringLiteral("secondary"), QStringLiteral("transparency") };

// Integers are printed straight from long long, since a detour through double would round them
// beyond 2^53. A value that is no number gives an empty text. A double such as 12.5 is written as
// "12.5" and leaves as "12,5".
QString number_text(const Json& value)
{
    if (value.is_number_integer())
        return QString::number(value.get<long long>());
    if (!value.is_number())
        return {};
    const double v = value.get<double>();
    char buffer[64];
    // the shortest text that reads back as the same number, so an untouched field never changes a value
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    QString text = ec == std::errc() ? QString::fromLatin1(buffer, int(end - buffer)) : QString::number(v);
    if (text.endsWith(QStringLiteral(".0")))
        text.chop(2);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

double read_number(const QString& text)
{
    // from_chars expects a point whatever the locale, hence the swap. Grouped digits are refused:
    // "1.234,5" becomes "1.234.5", parsing stops at the second point and end differs from last.
    const QByteArray bytes = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toLatin1();
    double value = 0;
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    // from_chars does not accept a leading plus sign, so it is skipped here.
    if (first != last && *first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    // from_chars also reads "inf" and "nan"; the isfinite test turns those away.
    if (bytes.isEmpty() || ec != std::errc() || end != last || !std::isfinite(value))
        throw InputError(QStringLiteral("„%1“ ist keine Zahl.").arg(text.trimmed()));
    return value;
}

QString new_node_id()
{
    return QStringLiteral("custom_") + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

QString new_template_id()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

namespace {

const Json& empty_object()
{
    static const Json empty = Json::object();
    return empty;
}

// Returns a reference into `settings`, or to the shared empty object when the key is missing or
// holds another type. Callers can therefore search and iterate without checks, but the argument
// must outlive the result.
const Json& map_of(const Json& settings, const char* key)
{
    const auto it = settings.find(key);
    return it != settings.end() && it->is_object() ? *it : empty_object();
}

std::optional<QString> stored_active_id(const Json& settings, const QString& scope)
{
    const Json& active = map_of(settings, "active_layouts");
    const auto it = active.find(scope.toStdString());
    if (it == active.end() || !it->is_string())
        return std::nullopt;
    return qstr(*it);
}

// The newest entry sits at the back. Pushing a 61st drops the oldest from the front.
void push_limited(std::deque<Json>& stack, Json snapshot)
{
    stack.push_back(std::move(snapshot));
    while (int(stack.size()) > EditorState::UNDO_LIMIT)
        stack.pop_front();
}

} // namespace

// m_count reads m_data, which works because m_data is declared, and so initialised, before it.
// Settings that are no object are replaced by an empty one. There must be at least one page, as
// load_page indexes the list unchecked.
EditorState::EditorState(reports::MatchRecord data, Json settings, QString mode, QString fmt)
    : m_data(std::move(data))
    , m_settings(settings.is_object() ? std::move(settings) : Json::object())
    , m_count(int(m_data.rows.size()))
    , m_mode(std::move(mode))
    , m_fmt(std::move(fmt))
{
    // the report page is always offered in the "Detailserie", whether or not the export adds it
    m_page_specs = pages_for(m_data, m_mode, canvas::find_mode(m_mode) == canvas::Mode::series);
    load_page(0);
}

void EditorState::load_page(int index)
{
    const PageSpec& page = m_page_specs[index];
    // what can fail comes first, so that a failure leaves the edited page as it was
    QString scope = scope_key(m_count, m_mode, m_fmt, page.role);
    Json t = active_page(m_settings, m_count, m_mode, m_fmt, page.role);
    m_page_index = index;
    m_role = page.role;
    m_row_start = page.first_row;
    m_scope = std::move(scope);
    m_template = std::move(t);
    m_active_id = stored_active_id(m_settings, m_scope);
    // From here changed() is false until an edit. Both histories are emptied because their entries
    // belong to the previous page's template.
    m_saved = m_template;
    m_undo.clear();
    m_redo.clear();
    m_selected = BLOCK_ID;
    m_instance = 0;
    m_drag.reset();
}

// Gives the null value when the selection matches nothing, where target_mut throws. The reference
// points into m_template, so do not keep it across undo, redo or a page load.
const Json& EditorState::target() const
{
    static const Json none;
    if (m_selected == BLOCK_ID) {
        const auto it = m_template.find("block");
        return it != m_template.end() ? *it : none;
    }
    const auto nodes = m_template.find("nodes");
    if (nodes == m_template.end() || !nodes->is_array())
        return none;
    for (const Json& node : *nodes)
        if (node.is_object() && node.value("id", Json()) == jstr(m_selected))
            return node;
    return none;
}

Json& EditorState::target_mut()
{
    if (m_selected == BLOCK_ID)
        return block_mut();
    for (Json& node : m_template["nodes"])
        if (node.is_object() && node.value("id", Json()) == jstr(m_selected))
            return node;
    throw InputError(QStringLiteral("Kein Element ausgewählt."));
}

// Call it before changing the template, or pass the earlier state as `old`. Redo is cleared
// because its entries continue from a state that the new change leaves behind.
void EditorState::checkpoint(const std::optional<Json>& old)
{
    push_limited(m_undo, old ? *old : m_template);
    m_redo.clear();
}

// Compares contents and not edit steps, so undoing back to the saved state reads as unchanged.
bool EditorState::changed() const
{
    return !m_saved || *m_saved != m_template;
}

QList<TemplateChoice> EditorState::choices() const
{
    QList<TemplateChoice> list { { std::nullopt, QStringLiteral("Originalvorlage") } };
    for (const auto& [id, stored] : map_of(m_settings, "layout_templates").items()) {
        if (!stored.is_object() || stored.empty())
            continue;
        try {
            if (template_scope(stored) != m_scope)
                continue;
        } catch (const std::exception&) {
            continue; // a stored template of an unknown format or of values of the wrong type belongs to no scope
        }
        list.append({ QString::fromStdString(id), qstr(stored.value("name", Json(""))) });
    }
    return list;
}

int EditorState::choice_index() const
{
    const QList<TemplateChoice> list = choices();
    for (int i = 0; i < list.size(); ++i)
        if (m_active_id && list[i].id == m_active_id)
            return i;
    // Entry 0 is the built-in template; it also stands in when the active id is not among the
    // templates of this scope.
    return 0;
}

QList<TreeRow> EditorState::tree_rows()
{
    QList<TreeRow> rows;
    if (template_repeat(m_template) != 0)
        rows.append({ BLOCK_ID, QStringLiteral("Duellblöcke · Position und Größe") });
    for (const Json& node : m_template["nodes"]) {
        const bool hidden = node.value("visible", Json(true)) == Json(false);
        rows.append({ qstr(node.value("id", Json(""))),
            (hidden ? QStringLiteral("○ ") : QString()) + qstr(node.value("label", Json(""))) });
    }
    // load_page selects the block, which has no row when template_repeat is 0; the first node then
    // takes over. This is why the method is not const.
    const bool found = std::any_of(rows.begin(), rows.end(), [&](const TreeRow& r) { return r.id == m_selected; });
    if (!found && !rows.isEmpty()) {
        m_selected = rows.first().id;
        m_instance = 0;
    }
    return rows;
}

void EditorState::select(const QString& id)
{
    m_selected = id;
    m_instance = 0;
}

QString EditorState::theme_value(const QString& key) const
{
    const std::string k = key.toStdString();
    const Json& theme = map_of(m_template, "theme");
    // Presence decides, not content: a key in the template's theme hides the settings even if its
    // value is neither text nor number and so shows as empty.
    if (theme.contains(k))
        return number_or_text(theme[k]);
    if (m_settings.contains(k))
        return number_or_text(m_settings[k]);
    return number_or_text(canvas::DEFAULTS.value(k, Json("")));
}

QString EditorState::number_or_text(const Json& value)
{
    if (value.is_string())
        return qstr(value);
    if (value.is_number())
        return number_text(value).replace(QLatin1Char(','), QLatin1Char('.'));
    return {};
}

bool EditorState::valid_theme_value(const QString& key, const QString& text)
{
    if (key == QStringLiteral("transparency")) {
        bool ok = false;
        const double t = text.trimmed().toDouble(&ok);
        return ok && t >= 0 && t <= 100;
    }
    return canvas::is_color(text.trimmed());
}

bool EditorState::set_theme(const QString& key, const QString& text)
{
    if (!valid_theme_value(key, text))
        throw InputError(QStringLiteral("Bitte eine gültige Farbe (#RRGGBB) bzw. Transparenz von 0 bis 100 eingeben."));
    // Compares with the value in effect, so entering an inherited colour again neither stores it
    // in the template nor adds an undo step.
    if (text == theme_value(key))
        return false;
    checkpoint();
    if (!m_template["theme"].is_object())
        m_template["theme"] = Json::object();
    m_template["theme"][key.toStdString()] = jstr(text);
    return true;
}

void EditorState::reset_theme()
{
    checkpoint();
    m_template["theme"] = Json::object();
}

Rendered EditorState::render()
{
    // The page index counts from 0 while the page number passed on counts from 1.
    Rendered r = render_template(
        m_data, m_settings, m_template, true, m_row_start, m_page_index + 1, int(m_page_specs.size()));
    m_regions = r.regions;
    return r;
}

bool EditorState::undo()
{
    if (m_undo.empty())
        return false;
    // The current template must be on the redo stack before it is overwritten. checkpoint would
    // not do here, since it clears that stack. A running drag is dropped because its snapshot
    // belongs to the template being replaced.
    push_limited(m_redo, m_template);
    m_template = std::move(m_undo.back());
    m_undo.pop_back();
    m_drag.reset();
    return true;
}

bool EditorState::redo()
{
    if (m_redo.empty())
        return false;
    // Uses push_limited and not checkpoint: checkpoint would empty m_redo, and the next line takes
    // its last entry.
    push_limited(m_undo, m_template);
    m_template = std::move(m_redo.back());
    m_redo.pop_back();
    m_drag.reset();
    return true;
}

} // namespace tarvo::layout
