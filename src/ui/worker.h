#pragma once

#include <chrono>
#include <functional>

namespace tarvo::ui {

// Starts `job` on a thread of its own that never keeps the program alive: closing the last window
// ends the program even while the job runs (see finish_workers). The job must touch no widget; it
// reports through an EventQueue held by std::shared_ptr.
void start_worker(std::function<void()> job);

// Called once as the program ends, after its last window has closed. Every thread whose job is done
// has left before this returns; jobs still running get up to `grace` to finish and are then left
// behind. A thread that is still tearing itself down when the process exits can leave a runtime lock
// taken, and on Windows the exit then hangs on it.
void finish_workers(std::chrono::milliseconds grace = std::chrono::seconds(2));

} // namespace tarvo::ui
