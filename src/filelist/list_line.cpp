#include "filelist/list_line.hpp"

#include <algorithm>
#include <vector>

namespace kestrol {

namespace {

char LineEnd(const ListFile& list) {
  return list.lineEnd == 0 ? '\n' : list.lineEnd;
}

constexpr std::size_t kBackStep = 4096;

// The list as opened, read by position: no reading in progress is disturbed.
const ByteFile& Opened(ListFile& list) {
  if (!list.opened) list.opened = std::make_shared<const ByteFile>(list.fs->OpenRead(list.name));
  return *list.opened;
}

}  // namespace

std::int64_t LineStart(ListFile& list, std::int64_t offset, std::int64_t maxBack) {
  const ByteFile& file = Opened(list);
  const char end = LineEnd(list);
  if (offset <= 0) return 0;
  char byte = 0;
  if (file.ReadAt(&byte, 1, offset - 1) == 1 && byte == end) return offset;
  // Going back from the byte before offset - 1 for the line end of the line before.
  std::vector<char> buf(kBackStep);
  std::int64_t to = offset - 1;  // bytes [from, to) are searched
  while (to > 0) {
    if (offset - 1 - to > maxBack) return -1;
    const std::int64_t from = std::max<std::int64_t>(0, to - static_cast<std::int64_t>(kBackStep));
    const std::size_t n = file.ReadAt(buf.data(), static_cast<std::size_t>(to - from), from);
    for (std::size_t i = n; i > 0; --i)
      if (buf[i - 1] == end) return from + static_cast<std::int64_t>(i);
    to = from;
  }
  return 0;
}

std::int64_t LineNumber(ListFile& list, std::int64_t start) {
  const ByteFile& file = Opened(list);
  const char end = LineEnd(list);
  std::vector<char> buf(std::size_t{1} << 18);
  std::int64_t count = 1;
  for (std::int64_t at = 0; at < start;) {
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(start - at, static_cast<std::int64_t>(buf.size())));
    const std::size_t n = file.ReadAt(buf.data(), want, at);
    if (n == 0) break;
    count += std::count(buf.data(), buf.data() + n, end);
    at += static_cast<std::int64_t>(n);
  }
  return count;
}

std::string WholeLine(ListFile& list, std::int64_t offset, std::string_view text) {
  try {
    const std::int64_t start = LineStart(list, offset, kShownLineMax);
    if (start < 0) return std::string(text);
    std::string raw(kShownLineMax + kWidestCut + 2, '\0');
    raw.resize(Opened(list).ReadAt(raw.data(), raw.size(), start));
    raw.resize(std::min(raw.size(), raw.find(LineEnd(list))));
    std::erase(raw, '\r');
    const std::size_t at = raw.find(text);
    if (at == std::string::npos || at > kWidestCut) return std::string(text);
    return raw.substr(at, kShownLineMax);
  } catch (const std::exception&) {
    // The list went away under us: what the entry holds is still right.
    return std::string(text);
  }
}

}  // namespace kestrol
