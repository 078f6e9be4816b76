// Helpers of the tagging and script tests: a scratch directory, a fixed clock, file bytes.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "core/records.hpp"
#include "tagging/tag_list.hpp"

namespace kestrol::testing {

// A fresh directory, removed with everything in it afterwards. Its path ends with "/".
class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kestrol-tag-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl + "/";
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + std::string(name); }
  void Write(std::string_view name, std::string_view bytes) const {
    std::ofstream(*this / name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // The names in the directory, sorted, for checking that no temporary file stayed behind.
  std::string Listing() const {
    std::string out;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const auto& n : names) out += n + " ";
    return out;
  }

 private:
  std::string path_;
};

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    const std::uint32_t g = AppendTag(tags, l.dir, l.text, l.kind, group);
    if (l.kind == EntryKind::File) group = g;
  }
  return tags;
}

}  // namespace kestrol::testing
