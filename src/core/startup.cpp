#include "core/startup.hpp"

namespace kestrol {

int Main(int, char**) { return 1; }

}  // namespace kestrol
