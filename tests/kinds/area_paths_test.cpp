// The paths of a family's areas whose names repeat: the same "~n" whatever the order the
// repeats come in, and the first number that no path holds yet.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kinds/family_lines.hpp"

namespace kestrol {
namespace {

// Each path made unique in turn, the paths held by the AreaPaths itself or, as the index
// holds them, by a set outside it that takes each path given.
std::vector<std::string> UniqueAll(const std::vector<std::string>& paths, bool heldOutside) {
  AreaPaths held;
  std::set<std::string, std::less<>> outside;
  if (heldOutside) held.HeldBy([&](std::string_view p) { return outside.contains(p); });
  std::vector<std::string> out;
  for (const std::string& p : paths) {
    out.push_back(held.Unique(p));
    outside.insert(out.back());
  }
  return out;
}

TEST(AreaPaths, RepeatedNamesTakeTheFirstFreeNumber) {
  // Cut to 80 characters with its mark: two long names alike in their first 77 characters
  // share their marked forms, so the one that comes second moves on past the other's.
  const std::string longA = "/" + std::string(77, 'L') + "A/";
  const std::string longB = "/" + std::string(77, 'L') + "B/";
  const std::string cut = "/" + std::string(76, 'L');
  const struct {
    const char* name;
    std::vector<std::string> paths, want;
  } cases[] = {
      {"two titles in turn",
       {"/A/", "/B/", "/A/", "/B/", "/A/", "/B/", "/A/"},
       {"/A/", "/B/", "/A~2/", "/B~2/", "/A~3/", "/B~3/", "/A~4/"}},
      {"a view's name",
       {"/Your.Tagged.Files/", "/Search.Results/"},
       {"/Your.Tagged.Files~2/", "/Search.Results~2/"}},
      {"long names cut alike",
       {longA, longA, longB, longB, longA, longB},
       {longA, cut + "~2/", longB, cut + "~3/", cut + "~4/", cut + "~5/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UniqueAll(c.paths, false), c.want);
    EXPECT_EQ(UniqueAll(c.paths, true), c.want) << "held by the index";
  }
}

}  // namespace
}  // namespace kestrol
