#pragma once

#include "core/json_form.h"
#include "update_helper/waits.h"

#include <QString>

#include <chrono>
#include <functional>

namespace tarvo::update_helper {

using Progress = std::function<void(const QString& text)>;

// Performs the job of a prepared work folder: verifies again, waits for the old program, installs
// under the instance lock with the start test, starts the new program and writes the success
// result; returns the backup folder. Fails with the error that ends the job.
QString run_job(const QString& job_path, const Progress& progress = {});

// Runs `program` of the installation as the start test and checks its receipt against `version`.
void start_test(const QString& target, const QString& receipt, const QString& version,
    std::chrono::milliseconds limit = waits().start_test);

// Writes the failure result next to the job file; a file-system error while doing so is ignored.
void write_failure_result(const QString& job_path, const QString& message);

} // namespace tarvo::update_helper
