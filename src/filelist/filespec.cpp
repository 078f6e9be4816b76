#include "filelist/filespec.hpp"

#include "model/text.hpp"

namespace kestrol {

namespace {
constexpr std::size_t kForm = 12;  // positions 1..12 take part in a comparison
constexpr std::size_t kDot = 8;    // 0-based index of position 9
constexpr std::size_t kNamePart = 8;

// Position k (1..12) fails when the name differs from the pattern there and the pattern holds
// no "?" at it.
bool Fails(const std::string& pattern, const std::string& name, std::size_t k) {
  return name[k - 1] != pattern[k - 1] && pattern[k - 1] != '?';
}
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
  const ExpandedPattern e = ExpandStars(NormalizeName(pattern, true));
  const std::string p = UpperText(e.Pattern);
  const std::string n = UpperText(NormalizeName(name, false));
  if (e.Contains) {
    const std::string_view namePart = std::string_view(n).substr(0, kNamePart);
    if (namePart.find(UpperText(e.Between)) == std::string_view::npos) return 1;
    for (std::size_t k = kDot + 2; k <= kForm; ++k)
      if (Fails(p, n, k)) return static_cast<std::uint8_t>(kForm);
    return 0;
  }
  for (std::size_t k = 1; k <= kForm; ++k)
    if (Fails(p, n, k)) return static_cast<std::uint8_t>(k);
  return 0;
}

}  // namespace kestrol
