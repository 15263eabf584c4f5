#pragma once

#include "reports/match_record.h"

#include <QString>

#include <utility>
#include <vector>

namespace tarvo::handoff {

using FieldList = std::vector<std::pair<QString, QString>>; // ordered key -> text

struct Payload {
    FieldList text; // typed into "edit-submitted-" + key
    FieldList select; // option values selected
};

// Maps a checked submission copy onto the webform's fields.
Payload payload(const reports::MatchRecord& record);

} // namespace tarvo::handoff
