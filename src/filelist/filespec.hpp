// The file name filter: DOS wildcards over the fixed 8.3 layout of names.
//
// Both the pattern and the name are brought into a 12-character form (name part filled with
// blanks to 8, the dot at position 9, extension filled to 3), stars become question marks, and
// the forms are compared position by position. A "?" matches any one character, the filling
// blank included; letters a to z match without regard to case, every other byte only itself.
// A name part of the form *text* instead asks whether the name part contains the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrol {

// The 12-character form: the first "." moved (or put) at position 9 by blanks inserted before
// it. A text without a dot gets ".*" when a missing extension means "any" (patterns) or "."
// when it means "none" (names). A name part longer than 8 characters has its ninth character
// replaced by the dot. Shorter results are filled with blanks to 12; longer ones keep their
// further characters, which no comparison looks at.
std::string NormalizeName(std::string_view text, bool missingExtensionIsAny);

// A normalized pattern with its stars turned into question marks. When the name part holds two
// stars, Contains is set and Between is the text between the first two of them; the name
// part's positions of Pattern are then not compared.
struct ExpandedPattern {
  std::string Pattern;  // 12 characters
  bool Contains = false;
  std::string Between;
};
ExpandedPattern ExpandStars(std::string_view normalized);

// The text between the first occurrence of `c` and the next one after it; Found is false (and
// the text empty) when `c` does not occur twice.
struct Between {
  bool Found = false;
  std::string Text;
};
Between TextBetween(std::string_view text, char c);

// 0 when `name` matches `pattern`; otherwise the 1-based position (1 to 12) at which the
// comparison failed. Callers only test for 0.
std::uint8_t MatchFileSpec(std::string_view pattern, std::string_view name);

// The same with the pattern brought into its form once, for a loop over many names: a match
// forms the name on the stack and allocates nothing.
class FileSpecMatcher {
 public:
  explicit FileSpecMatcher(std::string_view pattern);
  std::uint8_t Match(std::string_view name) const;
  // Every name matches ("*", "*.*" and the like): a caller need not form the name at all.
  bool MatchesEverything() const { return everything_; }

 private:
  ExpandedPattern expanded_;  // its Pattern and Between in capitals
  bool everything_ = false;
};

}  // namespace kestrol
