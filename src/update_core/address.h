#pragma once

#include "core/json_form.h"

#include <QString>

namespace tarvo::update {

// The address when it lies in the update folder of the website; InputError otherwise.
QString allowed_url(const QString& url);
QString allowed_url(const Json& url);

} // namespace tarvo::update
