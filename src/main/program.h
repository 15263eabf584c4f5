#pragma once

namespace tarvo::app {

// The whole program: Qt application, Fusion style, then the mode the command line asks for.
int run_program(int argc, char** argv);

} // namespace tarvo::app
