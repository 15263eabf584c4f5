#include "platform/font_configuration.h"

namespace tarvo::platform {

// Windows keeps the font list in the system and Qt asks it directly: nothing to read ahead.
FontConfigurationLoad::FontConfigurationLoad() = default;

FontConfigurationLoad::~FontConfigurationLoad() = default;

void FontConfigurationLoad::finish() { }

} // namespace tarvo::platform
