// Texts of the program: byte strings in code page 437 with a fixed maximum length.
//
// Storing a longer text into a FixedText keeps its first N bytes and drops the rest, silently,
// exactly like the length-counted strings the list formats were designed around. Comparisons
// are exact and case-sensitive.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace kestrol {

// Most text fields hold at most 80 characters: one screen row.
inline constexpr std::size_t kTextMax = 80;

template <std::size_t N>
class FixedText {
 public:
  static constexpr std::size_t kCapacity = N;

  FixedText() = default;
  FixedText(std::string_view s) : s_(s.substr(0, N)) {}                // NOLINT: implicit by design
  FixedText(const char* s) : FixedText(std::string_view(s)) {}         // NOLINT
  FixedText(const std::string& s) : FixedText(std::string_view(s)) {}  // NOLINT

  FixedText& operator=(std::string_view s) {
    s_.assign(s.substr(0, N));
    return *this;
  }
  FixedText& operator=(const char* s) { return *this = std::string_view(s); }
  FixedText& operator=(const std::string& s) { return *this = std::string_view(s); }

  const std::string& str() const { return s_; }
  std::string_view view() const { return s_; }
  operator std::string_view() const { return s_; }  // NOLINT
  std::size_t size() const { return s_.size(); }
  bool empty() const { return s_.empty(); }
  char operator[](std::size_t i) const { return s_[i]; }

  // Appending keeps the cut as well.
  FixedText& operator+=(std::string_view s) {
    s_.append(s.substr(0, N - s_.size()));
    return *this;
  }

  friend bool operator==(const FixedText& a, const FixedText& b) { return a.s_ == b.s_; }
  friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const FixedText& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const FixedText& a, const char* b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& os, const FixedText& t) { return os << t.s_; }

 private:
  std::string s_;
};

using Text80 = FixedText<kTextMax>;

// The first `max` bytes of s: the silent cut as a free function.
inline std::string_view Cut(std::string_view s, std::size_t max) {
  return s.substr(0, max);
}

// The text (cut to 80 characters) up to and including its first blank; a text without a blank
// comes back whole. A file name taken from a file line therefore ends with one blank.
std::string FirstWord(std::string_view text);
// The same as a part of `text`.
std::string_view FirstWordIn(std::string_view text);

// What follows the last "/" or "\" of a path: its file name, whether the path is a Linux or a
// DOS one; a path without either comes back whole.
std::string_view BaseName(std::string_view path);

// The text with the letters a to z made capitals; every other byte, those of 128 and up
// included, stays as it is.
std::string UpperText(std::string_view text);
// The same written to `out`, which has room for text.size() bytes.
std::string_view UpperText(std::string_view text, char* out);

// The text without any of the bytes in `set`.
std::string RemoveChars(std::string_view text, std::string_view set);
// The same without an allocation: `text` itself when it holds none of them, else the bytes
// kept, written to `out`, which has room for text.size() bytes. Costs a search of the text per
// byte of `set` and a copy of what is kept, not a search of `set` per character.
std::string_view RemoveChars(std::string_view text, std::string_view set, char* out);

}  // namespace kestrol
