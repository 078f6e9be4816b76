// The line rules of ReadListLines stated without blocks: whatever the block boundaries, the
// reader must hand out exactly these lines and offsets, as if the file were read in one piece.
// Shared by the reader's tests and its fuzz target.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kestrol::testing {

struct Line {
  std::string text;
  std::int64_t offset;
  bool operator==(const Line&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << "{\"" << l.text << "\" (" << l.text.size() << " chars), " << l.offset << "}";
}

inline std::vector<Line> WholeFileLines(const std::string& bytes, std::int64_t start) {
  std::vector<Line> lines;
  std::size_t p = static_cast<std::size_t>(std::max<std::int64_t>(start, 0));
  while (p < bytes.size()) {
    const std::size_t lf = bytes.find('\n', p);
    if (lf == std::string::npos) {
      const std::size_t kept = std::min<std::size_t>(bytes.size() - p, 82);
      lines.push_back({bytes.substr(p, kept), static_cast<std::int64_t>(bytes.size() - kept)});
      break;
    }
    const std::size_t kept = std::min<std::size_t>(lf - p, 81);
    lines.push_back({bytes.substr(p, kept), static_cast<std::int64_t>(lf + 1 - kept)});
    p = lf + 1;
  }
  return lines;
}

}  // namespace kestrol::testing
