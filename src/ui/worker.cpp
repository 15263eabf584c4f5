#include "ui/worker.h"

#include <thread>

namespace tarvo::ui {

void start_worker(std::function<void()> job)
{
    std::thread(std::move(job)).detach();
}

} // namespace tarvo::ui
