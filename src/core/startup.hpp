// Start-up, the command line and the program's way out.
#pragma once

namespace kestrol {

// The whole program: returns the exit code.
int Main(int argc, char** argv);

}  // namespace kestrol
