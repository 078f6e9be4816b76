#include "model/text.hpp"

#include <algorithm>
#include <cstring>

namespace kestrol {

std::string FirstWord(std::string_view text) {
  return std::string(FirstWordIn(text));
}

std::string_view FirstWordIn(std::string_view text) {
  text = FirstBytes(text, kTextMax);
  const auto blank = text.find(' ');
  if (blank == std::string_view::npos) return text;
  return text.substr(0, blank + 1);
}

std::string_view BaseName(std::string_view path) {
  const std::size_t sep = path.find_last_of("/\\");
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

std::string UpperText(std::string_view text) {
  std::string out(text);
  UpperText(text, out.data());
  return out;
}

std::string_view UpperText(std::string_view text, char* out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return {out, text.size()};
}

std::string RemoveChars(std::string_view text, std::string_view set) {
  std::string out(text.size(), '\0');
  const std::string_view kept = RemoveChars(text, set, out.data());
  if (kept.data() != out.data()) return std::string(kept);
  out.resize(kept.size());
  return out;
}

std::string_view RemoveChars(std::string_view text, std::string_view set, char* out) {
  // Where each byte of the set comes next, found by memchr and found again only once passed.
  constexpr std::size_t kMaxSet = 8;
  if (set.size() > kMaxSet) {
    std::size_t n = 0;
    for (const char c : text)
      if (set.find(c) == std::string_view::npos) out[n++] = c;
    return {out, n};
  }
  // The bytes at the end go first without a copy: a line's CR, LF or blanks are most often
  // all there is to remove.
  while (!text.empty() && set.find(text.back()) != std::string_view::npos) text.remove_suffix(1);
  if (text.empty()) return text;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* next[kMaxSet];
  const char* first = end;
  for (std::size_t k = 0; k < set.size(); ++k) {
    const void* at = std::memchr(begin, set[k], text.size());
    next[k] = at == nullptr ? end : static_cast<const char*>(at);
    first = std::min(first, next[k]);
  }
  if (first == end) return text;
  std::size_t n = 0;
  const char* from = begin;
  while (first != end) {
    std::memcpy(out + n, from, static_cast<std::size_t>(first - from));
    n += static_cast<std::size_t>(first - from);
    from = first + 1;
    const char* soonest = end;
    for (std::size_t k = 0; k < set.size(); ++k) {
      if (next[k] < from) {
        const void* at = std::memchr(from, set[k], static_cast<std::size_t>(end - from));
        next[k] = at == nullptr ? end : static_cast<const char*>(at);
      }
      soonest = std::min(soonest, next[k]);
    }
    first = soonest;
  }
  std::memcpy(out + n, from, static_cast<std::size_t>(end - from));
  n += static_cast<std::size_t>(end - from);
  return {out, n};
}

}  // namespace kestrol
