#pragma once

#include <QString>

#include <functional>

namespace tarvo::app {

// Each returns the process exit status; QApplication must exist.

// Normal start: instance lock, settings, the main window's event loop; a PDF given is loaded at
// once, or handed to the window already running.
int run_normal(const QString& pdf = {});

// Builds the main window hidden, lets it settle, destroys it and writes the receipt {"version": …}.
int run_health_check(const QString& receipt_path);

// Loads and checks the sample reports of the working folder; writes "self-test-result.json".
int run_self_test();

// Runs a window-less mode: 0 when it completes, 1 with the failure's message on standard error.
int run_reporting_failure(const std::function<void()>& mode);

} // namespace tarvo::app
