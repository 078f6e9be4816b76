// What a search of the board asks for: the text, how it is read, and whether case counts.
//
// Text: the text anywhere in a file's name, its description or a continuation line, without
// regard to case; a text holding "*" or "?" is a wildcard instead, as it always was. Wildcard:
// the text names files as the filespec does, "*" and "?" or not. Regex: a regular expression
// over the same places as Text. Case counts when ExactCase is on (Alt+C in the search box), and
// in a regular expression also when it holds a small and a capital letter (smart case).
// Wildcards name files, whose names are DOS names, and never count case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrol {

// The most characters a search text holds (the search box's field).
inline constexpr std::size_t kSearchTextMax = 40;

enum class SearchKind : std::uint8_t { Text, Wildcard, Regex };

struct SearchQuery {
  std::string Text;
  SearchKind Kind = SearchKind::Text;
  bool ExactCase = false;
};

// The kind after `kind` in the order Tab cycles through.
constexpr SearchKind NextSearchKind(SearchKind kind) {
  switch (kind) {
    case SearchKind::Text:
      return SearchKind::Wildcard;
    case SearchKind::Wildcard:
      return SearchKind::Regex;
    case SearchKind::Regex:
      break;
  }
  return SearchKind::Text;
}

// How `text` of `kind` is matched: a Text holding "*" or "?" is a wildcard.
constexpr SearchKind MatchedAs(SearchKind kind, std::string_view text) {
  return kind == SearchKind::Text && text.find_first_of("*?") != std::string_view::npos
             ? SearchKind::Wildcard
             : kind;
}

// Whether a regular expression holds a small and a capital letter of its own; a letter after
// a backslash names an escape (\d, \S, \W ...) and is none.
constexpr bool MixedCase(std::string_view regex) {
  bool small = false;
  bool capital = false;
  for (std::size_t i = 0; i < regex.size(); ++i) {
    const char c = regex[i];
    if (c == '\\') {
      ++i;
      continue;
    }
    small = small || (c >= 'a' && c <= 'z');
    capital = capital || (c >= 'A' && c <= 'Z');
  }
  return small && capital;
}

// Whether the letters a to z of a search are told from A to Z.
constexpr bool CaseCounts(SearchKind kind, std::string_view text, bool exactCase) {
  switch (MatchedAs(kind, text)) {
    case SearchKind::Wildcard:
      return false;
    case SearchKind::Regex:
      return exactCase || MixedCase(text);
    case SearchKind::Text:
      break;
  }
  return exactCase;
}

}  // namespace kestrol
