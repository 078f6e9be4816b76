#include "filelist/filespec.hpp"

#include <algorithm>

#include "model/text.hpp"

namespace kestrol {

namespace {
constexpr std::size_t kForm = 12;  // positions 1..12 take part in a comparison
constexpr std::size_t kDot = 8;    // 0-based index of position 9
constexpr std::size_t kNamePart = 8;

}  // namespace

std::string NormalizeName(std::string_view text, bool missingExtensionIsAny) {
  std::string s(text);
  std::size_t dot = s.find('.');
  if (dot == std::string::npos) {
    dot = s.size();
    s += missingExtensionIsAny ? ".*" : ".";
  }
  if (dot < kDot) s.insert(dot, kDot - dot, ' ');
  s[kDot] = '.';
  if (s.size() < kForm) s.resize(kForm, ' ');
  return s;
}

Between TextBetween(std::string_view text, char c) {
  const std::size_t first = text.find(c);
  if (first == std::string_view::npos) return {};
  const std::size_t next = text.find(c, first + 1);
  if (next == std::string_view::npos) return {};
  return {true, std::string(text.substr(first + 1, next - first - 1))};
}

ExpandedPattern ExpandStars(std::string_view normalized) {
  ExpandedPattern out;
  out.Pattern.assign(kForm, ' ');
  std::string& r = out.Pattern;
  // From the right, so that a star overwrites what was copied after it in its part.
  for (std::size_t k = kForm; k >= 1; --k) {
    const char c = normalized[k - 1];
    if (c != '*') {
      r[k - 1] = c;
    } else if (k > kDot + 1) {
      for (std::size_t j = k; j <= kForm; ++j) r[j - 1] = '?';
    } else {
      Between b = TextBetween(normalized.substr(0, kNamePart), '*');
      if (b.Found) {
        out.Contains = true;
        out.Between = std::move(b.Text);
        break;
      }
      for (std::size_t j = k; j <= kNamePart; ++j) r[j - 1] = '?';
    }
  }
  return out;
}

std::uint8_t MatchFileSpec(std::string_view pattern, std::string_view name) {
  return FileSpecMatcher(pattern).Match(name);
}

FileSpecMatcher::FileSpecMatcher(std::string_view pattern)
    : expanded_(ExpandStars(NormalizeName(pattern, true))) {
  expanded_.Pattern = UpperText(expanded_.Pattern);
  expanded_.Between = UpperText(expanded_.Between);
  // Every name's form has its dot at position 9, so a "?" at every other position passes all.
  everything_ = !expanded_.Contains;
  for (std::size_t k = 0; k < kForm; ++k)
    if (expanded_.Pattern[k] != '?' && !(k == kDot && expanded_.Pattern[k] == '.'))
      everything_ = false;
}

std::uint8_t FileSpecMatcher::Match(std::string_view name) const {
  // The first 12 characters of NormalizeName(name, false) in capitals: no comparison looks
  // further. `at(j)` is the character j of the name with its "." put on when it has none.
  const std::size_t n = name.size();
  const std::size_t dot = std::min(name.find('.'), n);
  const bool hasDot = dot < n;
  auto at = [&](std::size_t j) { return j < n ? name[j] : j == n && !hasDot ? '.' : ' '; };
  char form[kForm];
  for (std::size_t j = 0; j < kForm; ++j) {
    char c;
    if (j == kDot) {
      c = '.';
    } else if (dot >= kDot) {
      c = at(j);
    } else if (j < dot) {
      c = name[j];
    } else if (j < kDot) {
      c = ' ';  // the blanks that bring the dot to position 9
    } else {
      c = at(dot + 1 + (j - kDot - 1));
    }
    form[j] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const std::string& p = expanded_.Pattern;
  auto fails = [&](std::size_t k) { return form[k - 1] != p[k - 1] && p[k - 1] != '?'; };
  if (expanded_.Contains) {
    if (std::string_view(form, kNamePart).find(expanded_.Between) == std::string_view::npos)
      return 1;
    for (std::size_t k = kDot + 2; k <= kForm; ++k)
      if (fails(k)) return static_cast<std::uint8_t>(kForm);
    return 0;
  }
  for (std::size_t k = 1; k <= kForm; ++k)
    if (fails(k)) return static_cast<std::uint8_t>(k);
  return 0;
}

}  // namespace kestrol
