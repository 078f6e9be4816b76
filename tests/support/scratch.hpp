// Helpers of the tagging, script and dialog tests: a scratch directory, a fixed clock, file
// bytes, tag lists.
#pragma once

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "model/clock.hpp"
#include "model/records.hpp"
#include "support/temp_dir.hpp"

namespace kestrol::testing {

// A fresh directory (removed afterwards) that can list its names, for checking that no
// temporary file stayed behind.
class ScratchDir : public TempDir {
 public:
  std::string Listing() const {
    std::string out;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const auto& n : names) out += n + " ";
    return out;
  }
};

inline std::string FileBytes(const std::string& path) {
  return ReadFileBytes(path);
}

class DateClock : public Clock {
 public:
  explicit DateClock(Date d) : d_(d) {}
  Date Today() const override { return d_; }

 private:
  Date d_;
};

// Friday, the 5th of May 1995.
inline constexpr Date kFriday5May1995{1995, 5, 5, 5};

// A TagList as tagging builds it: each description joins the file record above it.
struct TagLine {
  const char* dir;
  std::string text;
  EntryKind kind = EntryKind::File;
};
inline TagList Tagged(std::initializer_list<TagLine> lines) {
  TagList tags;
  std::uint32_t group = 0;
  for (const TagLine& l : lines) {
    const std::uint32_t g = tags.Append(l.dir, l.text, l.kind, group, 0);
    if (l.kind == EntryKind::File) group = g;
  }
  return tags;
}

}  // namespace kestrol::testing
