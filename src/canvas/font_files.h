#pragma once

#include <QString>

namespace tarvo::canvas {

// The folder holding the program's font files on this platform.
QString font_folder();

// The file names of the regular and the bold face inside font_folder().
QString regular_font_name();
QString bold_font_name();

} // namespace tarvo::canvas
