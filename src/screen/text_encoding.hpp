// The character set a list's bytes are read in, and how they reach the screen.
//
// A list is code page 437 unless it is valid UTF-8 holding at least one character beyond
// ASCII (a CP437 list with box or accented characters is almost never valid UTF-8, so the
// test does not misread one); --encoding chooses one outright.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrol {

enum class TextEncoding : std::uint8_t {
  Detect,  // not chosen: decided from the list
  Cp437,
  Utf8,
  Latin1,
};

// "cp437", "utf-8" (or "utf8") and "latin1" (or "iso-8859-1"), any case.
std::optional<TextEncoding> EncodingNamed(std::string_view name);

// Whether `bytes` are valid UTF-8, and whether they hold a character beyond ASCII; with `cut`
// (a sample that ends where the file does not) a sequence cut off at the end counts as valid.
enum class Utf8Check : std::uint8_t { Invalid, Ascii, Utf8 };
Utf8Check CheckUtf8(std::string_view bytes, bool cut = false);

// The length of the UTF-8 sequence that starts with `lead` (1 for ASCII and for bytes that
// cannot start one).
inline int Utf8Length(std::uint8_t lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

// The code point of the valid sequence at `s` (of `len` bytes, from Utf8Length).
char32_t DecodeUtf8(const unsigned char* s, int len);

// A list's text as the screen's cells hold it, one code page 437 byte a character: CP437 as it
// is; UTF-8 and Latin-1 decoded, each character as its CP437 byte, or '?' where CP437 has
// none (as for a byte that is no valid UTF-8). ASCII and control bytes stay themselves.
std::string ToCp437(std::string_view bytes, TextEncoding encoding);

// The other way, for text typed to be found in the list: code page 437 bytes (as the keys
// deliver them) in the list's encoding. A character Latin-1 lacks becomes a byte no text typed
// holds (0x1A), so that it matches nothing rather than something else.
std::string FromCp437(std::string_view cp437, TextEncoding encoding);

// The list's encoding when none was chosen: UTF-8 when `head` and `tail` (samples from the
// list's start and end, either possibly cut in a character) are valid UTF-8 and one of them
// holds a character beyond ASCII, else CP437.
TextEncoding DetectEncoding(std::string_view head, std::string_view tail, bool cut);

}  // namespace kestrol
