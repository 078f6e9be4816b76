// The program's version, as the screens, the usage text and the scripts show it.
#pragma once

namespace kestrol {

inline constexpr char kVersion[] = "v1.1";

}  // namespace kestrol
