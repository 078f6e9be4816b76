// Any bytes from the terminal, fed in pieces at rising times: the decoder yields only codes a
// key read may deliver (the PC codes 0-255, the break, suspend and repaint codes) and mouse
// actions on cells from 1, each extended key's 0 followed by its scan code, and it ends with
// nothing pending once the quiet time has passed. Splitting the bytes differently changes
// nothing but what a lone Esc means.
#include <cstdint>
#include <string_view>
#include <vector>

#include "screen/key_decoder.hpp"

namespace {

using kestrol::Input;
using kestrol::KeyDecoder;

void Drain(KeyDecoder& d, std::vector<Input>& out) {
  while (d.HasInput()) out.push_back(d.NextInput());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the size of the pieces.
  const std::size_t piece = 1 + data[0] % 16;
  // What a terminal sends in one go is short: the first 2 KB of the samples seeded in are plenty.
  constexpr std::size_t kMost = 2048;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1),
                               size - 1 < kMost ? size - 1 : kMost);
  KeyDecoder d;
  std::vector<Input> out;
  std::int64_t now = 0;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    d.Feed(bytes.substr(at, piece), now);
    ++now;  // within the quiet time: one burst, as a terminal sends it
    Drain(d, out);
  }
  d.Tick(now + KeyDecoder::kEscQuietMs);
  Drain(d, out);
  if (d.Deadline().has_value() || d.HasInput()) __builtin_trap();
  bool scanNext = false;
  for (const Input& in : out) {
    if (in.kind == Input::Kind::Mouse) {
      if (scanNext || in.mouse.col < 1 || in.mouse.row < 1) __builtin_trap();
      continue;
    }
    if (in.kind != Input::Kind::Code) __builtin_trap();
    if (in.code < kestrol::key::RepaintCode || in.code > 255) __builtin_trap();
    if (scanNext) {
      if (in.code < 1) __builtin_trap();
      scanNext = false;
    } else {
      scanNext = in.code == kestrol::Key::kExtendedLead;
    }
  }
  if (scanNext) __builtin_trap();
  // The same bytes in one piece decode to as many mouse actions.
  KeyDecoder whole;
  std::vector<Input> once;
  whole.Feed(bytes, 0);
  whole.Tick(KeyDecoder::kEscQuietMs);
  Drain(whole, once);
  auto mice = [](const std::vector<Input>& v) {
    std::size_t n = 0;
    for (const Input& in : v) n += in.kind == Input::Kind::Mouse;
    return n;
  };
  if (mice(once) != mice(out)) __builtin_trap();
  return 0;
}
