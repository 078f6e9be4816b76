#include "model/path_hash.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

namespace kestrol {
namespace {

// The whole loads against the byte-by-byte rule, at every length up to past a path's longest.
TEST(PathHash, AgreesWithThePlainRuleOnRandomPaths) {
  std::mt19937 rng(30);
  for (int round = 0; round < 20000; ++round) {
    std::string path(round % 100, '\0');
    for (char& c : path) c = static_cast<char>(rng());
    ASSERT_EQ(PathHash(path), PathHashPlain(path)) << round;
  }
}

// Paths that differ in one digit near their end, as a list's areas do, hash apart.
TEST(PathHash, NeighbouringPathsHashApart) {
  std::set<std::uint64_t> seen;
  for (int i = 0; i < 10000; ++i) seen.insert(PathHash("/FILES/AREA" + std::to_string(i) + "/"));
  EXPECT_EQ(seen.size(), 10000u);
}

}  // namespace
}  // namespace kestrol
