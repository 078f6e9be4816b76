#include "filelist/filespec.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kestrol {
namespace {

TEST(NormalizeName, FormsOfPatternsAndNames) {
  struct Case {
    std::string text;
    bool any;
    std::string want;
  } cases[] = {
      {"", true, "        .*  "},
      {"", false, "        .   "},
      {"*", true, "*       .*  "},
      {"FOO", false, "FOO     .   "},
      {"FOO.ZIP", false, "FOO     .ZIP"},
      {"A.B", true, "A       .B  "},
      {"12345678.ABC", false, "12345678.ABC"},
      {"LONGFILENAME.ZIP", false, "LONGFILE.AME.ZIP"},
      {"FILE.HTML", false, "FILE    .HTML"},
      {"NINECHARS", false, "NINECHAR..  "},  // the ninth character gives way to the dot
  };
  for (const auto& c : cases)
    EXPECT_EQ(NormalizeName(c.text, c.any), c.want) << c.text << " any=" << c.any;
}

TEST(ExpandStars, StarsBecomeQuestionMarksFromTheRight) {
  struct Case {
    std::string pattern;  // before normalizing
    std::string want;
    bool contains;
    std::string between;
  } cases[] = {
      {"*", "????????.???", false, ""},       {"", "        .???", false, ""},
      {"A*B", "A???????.???", false, ""},     {"*B.ZIP", "????????.ZIP", false, ""},
      {"FOO.Z*P", "FOO     .Z??", false, ""}, {"*TOOL*.ZIP", "        .ZIP", true, "TOOL"},
      {"**", "        .???", true, ""},       {"A*B*C", "        .???", true, "B"},
  };
  for (const auto& c : cases) {
    const ExpandedPattern e = ExpandStars(NormalizeName(c.pattern, true));
    EXPECT_EQ(e.Contains, c.contains) << c.pattern;
    EXPECT_EQ(e.Between, c.between) << c.pattern;
    if (!c.contains)
      EXPECT_EQ(e.Pattern, c.want) << c.pattern;
    else
      EXPECT_EQ(e.Pattern.substr(8), c.want.substr(8)) << c.pattern;
  }
}

TEST(TextBetween, NeedsTwoOccurrences) {
  struct Case {
    std::string text;
    bool found;
    std::string between;
  } cases[] = {
      {"*AB*CD*", true, "AB"},
      {"**", true, ""},
      {"A*B", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    const Between b = TextBetween(c.text, '*');
    EXPECT_EQ(b.Found, c.found) << c.text;
    EXPECT_EQ(b.Text, c.between) << c.text;
  }
}

TEST(MatchFileSpec, Table) {
  struct Case {
    std::string pattern, name;
    int want;  // 0 = match, else the failing position
  } cases[] = {
      // "*" and *.* match everything, also names without a dot and overlong name parts.
      {"*", "FOO.ZIP", 0},
      {"*", "README", 0},
      {"*", "LONGFILENAME.ZIP", 0},
      {"*.*", "README", 0},
      {"*.*", "LONGFILENAME.ZIP", 0},
      // No dot in the pattern: any extension.
      {"FOO", "FOO", 0},
      {"FOO", "FOO.ZIP", 0},
      {"FOO", "FOO.TXT", 0},
      {"FOO", "FOOD.ZIP", 4},
      // *. only names without an extension.
      {"*.", "README", 0},
      {"*.", "README.TXT", 10},
      // One star: what follows it in its part is lost.
      {"A*", "ARJ.EXE", 0},
      {"A*", "BRJ.EXE", 1},
      {"A*B", "AXXXX.ZIP", 0},
      {"*B.ZIP", "FOO.ZIP", 0},
      {"*B.ZIP", "FOO.ARJ", 10},
      // Two stars: the name part must contain the text between them.
      {"*TOOL*", "MYTOOLS.ARJ", 0},
      {"*TOOL*", "TOOL.ZIP", 0},
      {"*TOOL*", "HAMMER.ZIP", 1},
      {"*TOOL*.ZIP", "MYTOOLS.ZIP", 0},
      {"*TOOL*.ZIP", "MYTOOLS.ARJ", 12},
      {"**", "ANYTHING.ATALL", 0},
      {"**", "", 0},
      {"A*B*C", "XBX.ZIP", 0},
      {"A*B*C", "ACCA.ZIP", 1},
      // "?" is exactly one position, the filling blank included.
      {"A?C.ZIP", "ABC.ZIP", 0},
      {"A?C.ZIP", "AXC.ZIP", 0},
      {"A?C.ZIP", "AC.ZIP", 3},
      {"AB?", "AB", 0},
      {"AB?", "ABC", 0},
      {"AB?", "ABCD", 4},
      // Letters a to z without regard to case; bytes above 127 unchanged.
      {"*.zip", "FOO.ZIP", 0},
      {"*.zip", "foo.Zip", 0},
      {"\x84*", "\x84X.ZIP", 0},
      {"\x84*", "\x8eX.ZIP", 1},
      // The extension is compared on its first three characters.
      {"*.HTM", "FILE.HTML", 0},
      // LONGFILENAME.ZIP is compared as LONGFILE.AME.
      {"*.ZIP", "LONGFILENAME.ZIP", 10},
      {"LONGFILE.AME", "LONGFILENAME.ZIP", 0},
      // An empty FileSpec matches only an empty name.
      {"", "", 0},
      {"", "FOO.ZIP", 1},
      // An empty name matches "*", *.* and all-"?" name parts, and fails at 1 against a letter.
      {"*.*", "", 0},
      {"????????", "", 0},
      {"A*", "", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchFileSpec(c.pattern, c.name), c.want)
        << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

// The position-by-position comparison of the two 12-character forms, as the rule says it, from
// the forms themselves: the matcher forms names its own way and must agree on every name.
int LiteralMatch(std::string_view pattern, std::string_view name) {
  ExpandedPattern e = ExpandStars(NormalizeName(pattern, true));
  auto upper = [](std::string t) {
    for (char& c : t)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return t;
  };
  const std::string p = upper(e.Pattern), n = upper(NormalizeName(name, false));
  auto fails = [&](std::size_t k) { return n[k - 1] != p[k - 1] && p[k - 1] != '?'; };
  if (e.Contains) {
    if (n.substr(0, 8).find(upper(e.Between)) == std::string::npos) return 1;
    for (std::size_t k = 10; k <= 12; ++k)
      if (fails(k)) return 12;
    return 0;
  }
  for (std::size_t k = 1; k <= 12; ++k)
    if (fails(k)) return static_cast<int>(k);
  return 0;
}

TEST(FileSpecMatcher, MatchesEverythingOnlyForPatternsOfQuestionMarksAndStars) {
  struct Case {
    std::string pattern;
    bool everything;
  } cases[] = {{"*", true},    {"*.*", true}, {"", false},   {"?", false},  {"????????.???", true},
               {"*.?", false}, {"**", false}, {"*.", false}, {"A*", false}, {"????????", true}};
  for (const auto& c : cases)
    EXPECT_EQ(FileSpecMatcher(c.pattern).MatchesEverything(), c.everything) << c.pattern;
}

TEST(FileSpecMatcher, AgreesWithTheFormsOnRandomNamesAndPatterns) {
  // Short texts over letters of both cases, dots, stars, "?" and blanks, so that dots fall
  // before, at and after position 9 and names run short of and past the form.
  std::mt19937 rng(18);
  const std::string names = "aAbB.. X", patterns = "aAbB.*?";
  auto text = [&](const std::string& alphabet, std::size_t most) {
    std::string t(rng() % (most + 1), ' ');
    for (char& c : t) c = alphabet[rng() % alphabet.size()];
    return t;
  };
  for (int i = 0; i < 3000; ++i) {
    const std::string pattern = text(patterns, 13);
    const FileSpecMatcher matcher(pattern);
    for (int j = 0; j < 10; ++j) {
      const std::string name = text(names, 16);
      ASSERT_EQ(matcher.Match(name), LiteralMatch(pattern, name))
          << "pattern \"" << pattern << "\" name \"" << name << "\"";
      if (matcher.MatchesEverything()) {
        ASSERT_EQ(LiteralMatch(pattern, name), 0)
            << "pattern \"" << pattern << "\" name \"" << name << "\"";
      }
    }
  }
}

}  // namespace
}  // namespace kestrol
