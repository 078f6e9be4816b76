// ListFormat: which kind of list the program reads, decided once at start-up. One value per
// kind of the registry (kinds/registry.def), in its order; KindOf (kinds/registry.hpp) gives
// the kind's description.
#pragma once

#include <cstdint>

namespace kestrol {

// clang-format off
enum class ListFormat : std::uint8_t {
  None,  // before detection, or a file of no kind
#define KESTROL_KIND(identifier, description) identifier,
#include "kinds/registry.def"
#undef KESTROL_KIND
};
// clang-format on

}  // namespace kestrol
