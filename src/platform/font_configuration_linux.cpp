#include "platform/font_configuration.h"

#include "platform/shared_library.h"
#include "platform/system_error.h"

#include <clocale>
#include <cstdlib>

namespace tarvo::platform {

namespace {

// loaded already: Qt's GUI library links it
const char* const FONTCONFIG_LIBRARY = "libfontconfig.so.1";

// FcBool FcInit(void): loads the configuration and the font caches once for the process
using FcInitFunction = int (*)();

// fontconfig reads the environment while it loads (the home and XDG folders); Qt's platform
// plugins take the launcher's start-up notification out of the environment while the application
// starts, and a variable removed meanwhile could hide another from the reader
bool environment_changes_during_start()
{
    return std::getenv("DESKTOP_STARTUP_ID") || std::getenv("XDG_ACTIVATION_TOKEN");
}

void load_configuration()
{
    try {
        const SharedLibrary fontconfig(FONTCONFIG_LIBRARY);
        FcInitFunction init = nullptr;
        fontconfig.resolve(init, "FcInit");
        init();
    } catch (const SystemError&) {
        // only a head start: Qt reads the configuration itself with its first font
    }
}

} // namespace

FontConfigurationLoad::FontConfigurationLoad()
{
    if (environment_changes_during_start())
        return;
    // the locale of the environment, which Qt sets first when it starts: fontconfig reads the
    // numbers of its configuration in it, and the locale must not change under it
    std::setlocale(LC_ALL, "");
    m_thread = std::thread(load_configuration);
}

FontConfigurationLoad::~FontConfigurationLoad()
{
    finish();
}

void FontConfigurationLoad::finish()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace tarvo::platform
