#pragma once

#include "core/json_form.h"

#include <QString>

namespace tarvo::update {

// True for exactly 64 characters of 0-9 and a-f.
bool is_sha256_text(const Json& value);

// The folder's "update-files.json", checked; InputError for a malformed one, PlatformError when unreadable.
Json inventory(const QString& folder);

} // namespace tarvo::update
