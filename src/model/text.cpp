#include "model/text.hpp"

namespace kestrol {

std::string FirstWord(std::string_view text) {
  text = Cut(text, kTextMax);
  const auto blank = text.find(' ');
  if (blank == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, blank + 1));
}

std::string_view BaseName(std::string_view path) {
  const std::size_t sep = path.find_last_of("/\\");
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

std::string UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string RemoveChars(std::string_view text, std::string_view set) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (set.find(c) == std::string_view::npos) out.push_back(c);
  }
  return out;
}

}  // namespace kestrol
