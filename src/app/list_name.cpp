#include "app/list_name.hpp"

#include <cstdint>
#include <optional>

#include "model/text.hpp"
#include "screen/cp437.hpp"

namespace kestrol {

namespace {

// The code point of the well-formed UTF-8 sequence of two to four bytes at the start of `s`
// and its length; nothing for a lone, overlong, surrogate or out-of-range sequence.
std::optional<std::pair<char32_t, std::size_t>> DecodeMultiByte(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t len;
  char32_t cp, min;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (s.size() < len) return std::nullopt;
  for (std::size_t i = 1; i < len; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    cp = cp << 6 | (byte(i) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return std::make_pair(cp, len);
}

}  // namespace

std::string ListNameCp437(std::string_view fileName) {
  std::string out;
  for (std::size_t i = 0; i < fileName.size();) {
    const auto c = static_cast<std::uint8_t>(fileName[i]);
    if (c < 0x80) {
      if (c >= 0x20 && c != 0x7F) out += static_cast<char>(c);
      ++i;
    } else if (const auto seq = DecodeMultiByte(fileName.substr(i))) {
      // Code points that only stand for the control bytes' glyphs (a smiley) give nothing too.
      const std::optional<std::uint8_t> b = Cp437FromUnicode(seq->first);
      out += b ? static_cast<char>(*b) : '?';
      i += seq->second;
    } else {
      out += static_cast<char>(c);
      ++i;
    }
  }
  return out;
}

std::string ListName(std::string_view listFileName) {
  return ListNameCp437(BaseName(listFileName));
}

}  // namespace kestrol
