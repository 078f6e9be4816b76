// KESTROL.INI: the settings that KESTROL.CFG's fixed record has no room for, kept beside it in
// the data directory, so that the record stays exactly what older copies read and write.
//
// Text lines `key=value` (blanks around either are ignored); lines starting with '#' or ';',
// lines without '=' and keys nobody knows are kept as they are when a value is saved. Known
// keys: `theme` (classic or contrast), which the settings box writes. A missing file holds no
// value.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.hpp"

namespace kestrol {

inline constexpr char kPreferencesFileName[] = "KESTROL.INI";

// The value of `key` in dataDir's KESTROL.INI, or "" when it has none.
std::string LoadPreference(const FileSystem& fs, const std::string& dataDir, std::string_view key);

// Sets `key` to `value` in dataDir's KESTROL.INI (created when missing), the other lines kept,
// through a temporary file; a failing file operation throws RunError and leaves the old file.
void SavePreference(const FileSystem& fs, const std::string& dataDir, std::string_view key,
                    std::string_view value);

}  // namespace kestrol
