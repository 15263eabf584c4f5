#pragma once

#include "canvas/club_themes.h"
#include "core/json_form.h"
#include "reports/match_record.h"

#include <QImage>
#include <QList>
#include <QString>

namespace tarvo::layout {

// The part a page plays in its mode: the one page of a single-page mode, or the start page, a page of
// duels or the report page of the Detailserie. Templates and scope keys store it as its word.
enum class PageRole { single, overview, duels, report };

// "single", "overview", "duels" or "report".
QString role_text(PageRole role);
// The German word for the role in a built-in template's name ("Gesamtbild", "Startseite", …).
QString role_title(PageRole role);
// The role of a stored word; InputError for any other word.
PageRole page_role(const QString& text);

// One page of a render job.
struct PageSpec {
    PageRole role = PageRole::single;
    int first_row = 0; // starter row shown by duel block 0
    QString title; // what the editor's page chooser lists
    bool operator==(const PageSpec&) const = default;
};

inline const QString MAIN_MODE = canvas::mode_name(canvas::Mode::detailed);
inline const QString MAIN_FORMAT = canvas::format_of(canvas::FormatKind::tall).name;

// "6" for the main scope, else "6|Detailserie|1920|duels"; InputError for an unknown format.
QString scope_key(
    int count, const QString& mode = MAIN_MODE, const QString& fmt = MAIN_FORMAT, PageRole role = PageRole::single);

// The scope a template belongs to, from its count, mode, format and role (absent: the main scope's);
// InputError for an unknown format or role.
QString template_scope(const Json& t);

// The pages of one mode for the record, the report page last when `report` is set.
QList<PageSpec> pages_for(const reports::MatchRecord& record, const QString& mode, bool report = false);

// The stored template chosen for the scope if it belongs there, else the built-in one.
Json active_page(
    const Json& settings, int count, const QString& mode, const QString& fmt, PageRole role = PageRole::single);

// The built-in template of a scope; a fresh template on every call.
Json default_page(int count, const QString& mode, const QString& fmt, PageRole role = PageRole::single);

// Every page of one mode and format, in page order (strict rendering; the first failing page ends the job).
QList<QImage> render_pages(
    const reports::MatchRecord& record, const Json& settings, const QString& mode, const QString& fmt);

} // namespace tarvo::layout
