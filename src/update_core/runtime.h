#pragma once

namespace tarvo::update {

// Called first in both programs, before Qt starts: a program started by the other one (the
// variable RUNTIME_RESET_VARIABLE is set) drops the Qt plugin search paths it inherited, so that
// it loads its runtime from its own installation, and does not pass the variable on.
void take_fresh_runtime();

} // namespace tarvo::update
