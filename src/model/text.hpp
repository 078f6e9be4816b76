// Texts of the program: byte strings in code page 437 with a fixed maximum length.
//
// Storing a longer text into a FixedText keeps its first N bytes and drops the rest, silently,
// exactly like the length-counted strings the list formats were designed around. Comparisons
// are exact and case-sensitive.
#pragma once

#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace kestrol {

// Most text fields hold at most 80 characters: one screen row.
inline constexpr std::size_t kTextMax = 80;

// The bytes live in the object itself: a view of many entries or tags costs no allocation per
// text.
template <std::size_t N>
class FixedText {
  static_assert(N <= 255, "the length is kept in one byte");

 public:
  static constexpr std::size_t kCapacity = N;

  FixedText() = default;
  FixedText(std::string_view s) { *this = s; }                         // NOLINT: implicit by design
  FixedText(const char* s) : FixedText(std::string_view(s)) {}         // NOLINT
  FixedText(const std::string& s) : FixedText(std::string_view(s)) {}  // NOLINT

  FixedText& operator=(std::string_view s) {
    size_ = static_cast<unsigned char>(s.size() < N ? s.size() : N);
    // memmove: the text may be a part of this one
    if (size_ != 0) std::memmove(bytes_, s.data(), size_);
    return *this;
  }
  FixedText& operator=(const char* s) { return *this = std::string_view(s); }
  FixedText& operator=(const std::string& s) { return *this = std::string_view(s); }

  std::string str() const { return std::string(view()); }
  std::string_view view() const { return {bytes_, size_}; }
  operator std::string_view() const { return view(); }  // NOLINT
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](std::size_t i) const { return bytes_[i]; }

  // Appending keeps the cut as well.
  FixedText& operator+=(std::string_view s) {
    const std::size_t n = s.size() < N - size_ ? s.size() : N - size_;
    if (n != 0) std::memmove(bytes_ + size_, s.data(), n);
    size_ = static_cast<unsigned char>(size_ + n);
    return *this;
  }

  friend bool operator==(const FixedText& a, const FixedText& b) { return a.view() == b.view(); }
  friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const FixedText& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const FixedText& a, const char* b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& os, const FixedText& t) { return os << t.view(); }

 private:
  unsigned char size_ = 0;
  char bytes_[N] = {};  // zeroed, so that a copy never reads bytes never written
};

using Text80 = FixedText<kTextMax>;

// The first `max` bytes of s: the silent cut as a free function.
inline std::string_view FirstBytes(std::string_view s, std::size_t max) {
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
// The same without an allocation: a beginning of `text` itself when it holds none of them
// before its last byte kept, else the bytes kept, written to `out`, which has room for
// text.size() bytes. Costs a search of the text per byte of `set` and a copy of what is kept,
// not a search of `set` per character.
std::string_view RemoveChars(std::string_view text, std::string_view set, char* out);

}  // namespace kestrol
