// The hash of a directory's path for the index's table (model/dir_records.hpp).
//
// What for: the index hashes every header's path and each of its prefixes, so the hash is a
// good part of building it. Paths differ mostly in a few digits near their end: eight bytes at
// a time, each word folded in by a multiply, then a full avalanche. Measured (bench/README.md):
// the last 1-7 bytes copied byte by byte into a word and loaded back cost a store-forwarding
// stall in every hash; whole loads took the hash from 8.1% of the index's profile to 4.6%.
// PathHashPlain is the rule, byte by byte, with the same value on a little-endian machine; the
// tests compare the two on random paths.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrol {

std::uint64_t PathHash(std::string_view path);
std::uint64_t PathHashPlain(std::string_view path);

}  // namespace kestrol
