#include "screen/clipboard.hpp"

namespace kestrol {

ClipboardWay ChooseClipboardWay(std::optional<std::string_view> term, bool hasMs, bool inTmux) {
  const std::string_view t = term.value_or("");
  if (inTmux || t.starts_with("tmux")) return ClipboardWay::Direct;
  if (t.starts_with("screen")) return ClipboardWay::ScreenPassthrough;
  if (hasMs || t.starts_with("xterm")) return ClipboardWay::Direct;
  return ClipboardWay::None;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out += kDigits[(v >> shift) & 63];
  }
  const std::size_t left = bytes.size() - i;
  if (left == 0) return out;
  unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
  if (left == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
  out += kDigits[(v >> 18) & 63];
  out += kDigits[(v >> 12) & 63];
  out += left == 2 ? kDigits[(v >> 6) & 63] : '=';
  out += '=';
  return out;
}

std::string ClipboardSequence(std::string_view text, ClipboardWay way) {
  if (way == ClipboardWay::None) return {};
  std::string osc = "\x1b]52;c;" + Base64(text) + "\x07";
  if (way == ClipboardWay::Direct) return osc;
  return "\x1bP" + osc + "\x1b\\";
}

}  // namespace kestrol
