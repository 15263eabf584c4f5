#pragma once

#include "core/json_form.h"

#include <QString>

namespace tarvo::update {

// Extracts a verified package into a new folder and checks every file against the package's
// inventory; returns that inventory. A failure leaves the partly filled folder behind.
Json extract_package(const QString& package, const QString& destination, const Json& manifest);

} // namespace tarvo::update
