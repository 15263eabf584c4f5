#pragma once

#include <functional>

namespace tarvo::ui {

// Starts `job` on a thread of its own that never keeps the program alive: closing the last window
// ends the program even while the job runs. The job must touch no widget; it reports through an
// EventQueue held by std::shared_ptr.
void start_worker(std::function<void()> job);

} // namespace tarvo::ui
