// The paths of a family's areas whose names repeat: the same "~n" whatever the order the
// repeats come in, and the first number that no path holds yet.
#include <gtest/gtest.h>

#include <random>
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

// The cleaning of an area's name word for word: the title made a name, then the number and it
// together made one again.
std::string LiteralName(std::string_view text) {
  std::string s;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) continue;
    if (c == '/' || c == '~') c = '-';
    if (c == ' ' && (s.empty() || s.back() == ' ')) continue;
    s += c;
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (!s.empty() && s.find_first_not_of('.') == std::string::npos) s.assign(s.size(), '-');
  if (s.size() > 78) s.resize(78);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string LiteralAreaPath(std::string_view number, std::string_view title) {
  const std::string name = LiteralName(title);
  std::string both(number.substr(std::min(number.size(), number.find_first_not_of(' '))));
  if (!both.empty() && !name.empty()) both += ' ';
  both = LiteralName(both + name);
  return both.empty() ? std::string() : "/" + both + "/";
}

TEST(AreaPath, CleansAsTheLiteralRule) {
  const struct {
    const char* number;
    const char* title;
  } cases[] = {
      {"", ""},
      {"  12", "DOS  Utilities  "},
      {"12 ", "Games"},
      {"\x01", "Games"},
      {"..", ""},
      {".", ".."},
      {"", "..."},
      {"7", "a/b~c\x7f"},
      {"   ", "   "},
      {"1 2", " \x1b "},
      {"", "\xB3 x \xB3"},
  };
  std::string into = "left from before";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.number) + "|" + c.title);
    EXPECT_EQ(AreaPath(c.number, c.title), LiteralAreaPath(c.number, c.title));
    AreaPath(c.number, c.title, into);
    EXPECT_EQ(into, LiteralAreaPath(c.number, c.title));
  }
  // Random texts of the bytes the rules treat apart, short and past the cut at 78.
  std::mt19937 random(24);
  const std::string_view bytes =
      " . /~\x01\x7f\x0c"
      "a1\xB3";
  const auto text = [&](std::size_t most) {
    std::string t(random() % (most + 1), ' ');
    for (char& c : t) c = bytes[random() % bytes.size()];
    return t;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string number = text(i % 2 == 0 ? 6 : 90);
    const std::string title = text(i % 3 == 0 ? 8 : 100);
    AreaPath(number, title, into);
    ASSERT_EQ(into, LiteralAreaPath(number, title)) << '"' << number << "\" \"" << title << '"';
  }
}

}  // namespace
}  // namespace kestrol
