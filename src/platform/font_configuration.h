#pragma once

#include <thread>

namespace tarvo::platform {

// Reads the system's font configuration on a thread of its own while the GUI library starts, so
// that the program's first text finds it read. On Linux that is fontconfig's configuration files
// and font caches, most of the first font look-up's time, which Qt otherwise spends on the GUI
// thread after the application is made; Windows keeps its font list in the system, there is
// nothing to read ahead. Made before the application, after the last change of the environment
// by the program itself.
class FontConfigurationLoad {
public:
    FontConfigurationLoad();
    ~FontConfigurationLoad(); // finishes
    FontConfigurationLoad(const FontConfigurationLoad&) = delete;
    FontConfigurationLoad& operator=(const FontConfigurationLoad&) = delete;

    // Waits until the configuration is read. Called before the program's first font look-up: one
    // that starts meanwhile does not wait for this reading but reads all of it a second time, and
    // fontconfig then drops one of the two and loses part of its memory.
    void finish();

private:
    std::thread m_thread;
};

} // namespace tarvo::platform
