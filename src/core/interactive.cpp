#include "core/interactive.hpp"

namespace kestrol {

// The terminal layer arrives with the screen work; until then the program ends after detection.
int RunInteractive(const StartupInfo&, const FileSystem&) { return 0; }

}  // namespace kestrol
