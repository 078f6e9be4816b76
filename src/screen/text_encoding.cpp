#include "screen/text_encoding.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace kestrol {

std::optional<TextEncoding> EncodingNamed(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "cp437") return TextEncoding::Cp437;
  if (lower == "utf-8" || lower == "utf8") return TextEncoding::Utf8;
  if (lower == "latin1" || lower == "iso-8859-1") return TextEncoding::Latin1;
  return std::nullopt;
}

namespace {

bool Continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Whether the continuation bytes of a sequence led by `lead` are in range (no overlong form,
// no surrogate, nothing above U+10FFFF).
bool SecondByteFits(unsigned char lead, unsigned char second) {
  if (lead == 0xE0) return second >= 0xA0;
  if (lead == 0xED) return second < 0xA0;
  if (lead == 0xF0) return second >= 0x90;
  if (lead == 0xF4) return second < 0x90;
  return true;
}

}  // namespace

bool LooksUtf8(std::string_view bytes, bool cut) {
  bool beyondAscii = false;
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    const int len = Utf8Length(s[i]);
    if (len == 1) return false;
    for (int k = 1; k < len; ++k) {
      if (i + k >= n) return cut;  // cut off by the sample's end
      if (!Continuation(s[i + k]) || (k == 1 && !SecondByteFits(s[i], s[i + 1]))) return false;
    }
    beyondAscii = true;
    i += static_cast<std::size_t>(len);
  }
  return beyondAscii;
}

char32_t DecodeUtf8(const unsigned char* s, int len) {
  switch (len) {
    case 2:
      return static_cast<char32_t>(((s[0] & 0x1F) << 6) | (s[1] & 0x3F));
    case 3:
      return static_cast<char32_t>(((s[0] & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
    case 4:
      return static_cast<char32_t>(((s[0] & 0x07) << 18) | ((s[1] & 0x3F) << 12) |
                                   ((s[2] & 0x3F) << 6) | (s[3] & 0x3F));
    default:
      return s[0];
  }
}

}  // namespace kestrol
