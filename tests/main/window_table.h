#pragma once

#include "http/http.h"
#include "main/app.h"
#include "ui/dialogs.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace tarvo::test {

// Every window of the program, opened over a main window that holds a loaded report.
struct WindowCase {
    const char* name;
    std::function<QWidget*(app::App& main, ui::Dialogs& dialogs)> open; // the window, not yet shown
    bool escape_closes;
    // Every control in view on a small screen, none scrolled away (the main window's form and the
    // QR window's content scroll there by design).
    bool every_control_in_view = true;
};
const std::vector<WindowCase>& window_cases();

// Requests go to a closed loopback port: nothing leaves the machine.
http::HttpOptions nowhere();

// A history with one confirmed upload picture, so the history window shows its picture list.
void write_sample_history(const QString& data_folder);

} // namespace tarvo::test
