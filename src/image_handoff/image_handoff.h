#pragma once

#include "core/json_form.h"
#include "reports/match_record.h"
#include "store/history.h"
#include "store/settings.h"

#include <QList>
#include <QString>

#include <vector>

namespace tarvo::image_handoff {

// The upload picture must stay below this many bytes (decimal megabytes, as the webform counts).
inline constexpr qint64 MAX_UPLOAD_BYTES = 2'000'000;

// The address unchanged when it is a picture of the association website: http or https, the host
// SITE_HOST or www.SITE_HOST exactly (no port, no user part), a path below
// "/sites/default/files/webform/". Otherwise InputError "Keine gültige TARVO-Bildadresse.".
QString checked_url(const QString& address);

// The upload picture's descriptive file name: season_league_matchday_home-away.png,
// e.g. "2425_Bezirksliga_7_Franken2-Ostwinkel.png". InputError "Datum oder Spieltag ungültig."
// when the date or matchday cannot be read.
QString filename(const reports::MatchRecord& record);

// The confirmed uploads of a transfer history (status "bestätigt" with an address), newest first;
// entries with the same time keep their order.
QList<store::HistoryEntry> image_history(const store::History& history);
// The same entries where they stand in `history`, which must outlive the list.
std::vector<const store::HistoryEntry*> confirmed_uploads(const store::History& history);

// Renders the 9:16 "Ausführlich" page from the settings' `social` map, writes it as a small PNG
// named filename(record) into a fresh subfolder of `folder` (created when missing) and returns its
// path. A picture of MAX_UPLOAD_BYTES or more is deleted again and raises an InputError;
// renderer errors pass through unchanged.
QString prepare(const reports::MatchRecord& record, const store::Settings& settings, const QString& folder);

} // namespace tarvo::image_handoff
