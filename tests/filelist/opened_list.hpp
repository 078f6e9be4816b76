// A list opened as the program opens it: its kind detected and, for a list of a kind, its index
// built. Fixture names a file of tests/filelist/.
#pragma once

#include <string>

#include "filelist/dir_index.hpp"
#include "filelist/format.hpp"

namespace kestrol {

inline std::string Fixture(const std::string& name) {
  return std::string(KESTROL_TEST_DATA) + "/" + name;
}

struct Opened {
  explicit Opened(const std::string& path) {
    list.fs = &fs;
    list.name = path;
    format = ReadListFormat(list);
    if (format != ListFormat::None) BuildDirIndex(list, format, index);
  }
  FileSystem fs;
  ListFile list;
  ListFormat format = ListFormat::None;
  DirIndex index;
};

}  // namespace kestrol
