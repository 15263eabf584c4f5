#pragma once

namespace tarvo::app {

// The whole program: Qt application, Fusion style, then the mode the command line asks for; ends
// the process with the mode's exit code (it does not return).
[[noreturn]] int run_program(int argc, char** argv);

} // namespace tarvo::app
