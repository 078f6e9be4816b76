/*
 * Converts text between a list's character set and the code page 437 bytes of the screen's cells,
 * and decides which set a list is in. DetectEncoding runs CheckUtf8 over two samples;
 * EncodingNamed turns a chosen name into the same kind of value, which both converters take.
 * ToCp437 checks each UTF-8 sequence before decoding it, and FromCp437 goes back through the glyph
 * table. No state is kept between calls.
 */
#include "screen/text_encoding.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "screen/cp437.hpp"

namespace kestrol {

std::optional<TextEncoding> EncodingNamed(std::string_view name) {
  std::string lower(name);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char above 127 may be.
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
  // The limits follow from the decoded values: E0 9F BF would be U+07FF, which fits two bytes; ED
  // A0 80 would be U+D800, a surrogate; F4 90 80 80 would be U+110000.
  if (lead == 0xE0) return second >= 0xA0;
  if (lead == 0xED) return second < 0xA0;
  if (lead == 0xF0) return second >= 0x90;
  if (lead == 0xF4) return second < 0x90;
  return true;
}

}  // namespace

Utf8Check CheckUtf8(std::string_view bytes, bool cut) {
  bool beyondAscii = false;
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    const int len = Utf8Length(s[i]);
    if (len == 1) return Utf8Check::Invalid;
    for (int k = 1; k < len; ++k) {
      // The bound is tested before the byte is read. With `cut` the answer is Utf8 even if
      // everything before was ASCII, since the lead byte already lies beyond it.
      if (i + k >= n) return cut ? Utf8Check::Utf8 : Utf8Check::Invalid;  // the sample's end
      if (!Continuation(s[i + k]) || (k == 1 && !SecondByteFits(s[i], s[i + 1])))
        return Utf8Check::Invalid;
    }
    beyondAscii = true;
    i += static_cast<std::size_t>(len);
  }
  return beyondAscii ? Utf8Check::Utf8 : Utf8Check::Ascii;
}

// Checks nothing itself: the caller must have validated all `len` bytes. E2 94 80 gives 0x2000 |
// 0x500 | 0, which is U+2500.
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

namespace {

char Cp437Byte(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  const auto b = Cp437FromUnicode(cp);
  return b ? static_cast<char>(*b) : '?';
}

// The length of the valid UTF-8 sequence at s[i], or 0.
int ValidSequence(const unsigned char* s, std::size_t i, std::size_t n) {
  const int len = Utf8Length(s[i]);
  // A length of 1 here means a byte that cannot lead a sequence, as ToCp437 handles ASCII first.
  // The bound keeps the loop and the s[i + 1] below inside the text.
  if (len == 1 || i + len > n) return 0;
  for (int k = 1; k < len; ++k)
    if (!Continuation(s[i + k])) return 0;
  return SecondByteFits(s[i], s[i + 1]) ? len : 0;
}

}  // namespace

std::string ToCp437(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Cp437 || encoding == TextEncoding::Detect) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    if (s[i] < 0x80) {
      out += static_cast<char>(s[i++]);
    } else if (encoding == TextEncoding::Latin1) {
      out += Cp437Byte(s[i++]);
    } else if (const int len = ValidSequence(s, i, n)) {
      out += Cp437Byte(DecodeUtf8(s + i, len));
      i += static_cast<std::size_t>(len);
    } else {
      out += '?';
      ++i;
    }
  }
  return out;
}

std::string FromCp437(std::string_view cp437, TextEncoding encoding) {
  if (encoding == TextEncoding::Cp437 || encoding == TextEncoding::Detect) return std::string(cp437);
  std::string out;
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes below 0x80 bypass the glyph table, so control bytes stay control bytes instead of
    // becoming the symbols CP437 draws for them.
    const char32_t cp = byte < 0x80 ? byte : Cp437Glyph(byte);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (encoding == TextEncoding::Latin1) {
      out += cp <= 0xFF ? static_cast<char>(cp) : '\x1A';
    } else if (cp < 0x800) {
      // Two bytes carry 5 and 6 bits: U+00E9 becomes C3 A9. The branch below needs no four-byte
      // form, as no CP437 character lies above U+FFFF.
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

TextEncoding DetectEncoding(std::string_view head, std::string_view tail, bool cut) {
  // A sample taken in the middle may start inside a character: after at most three bytes.
  for (int k = 0; k < 3 && !tail.empty() && Continuation(static_cast<unsigned char>(tail[0])); ++k)
    tail.remove_prefix(1);
  // Only the head takes `cut`; the tail has to end on a whole character.
  const Utf8Check a = CheckUtf8(head, cut);
  const Utf8Check b = CheckUtf8(tail, false);
  if (a == Utf8Check::Invalid || b == Utf8Check::Invalid) return TextEncoding::Cp437;
  // Pure ASCII in both samples comes out as Cp437, which reads those bytes the same way.
  return a == Utf8Check::Utf8 || b == Utf8Check::Utf8 ? TextEncoding::Utf8 : TextEncoding::Cp437;
}

}  // namespace kestrol
