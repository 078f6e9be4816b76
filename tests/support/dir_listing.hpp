// What a listing of a directory takes from DirIndex, found the literal way (every record in
// index order, tested one by one) and the index's own way, so that tests can hold the second to
// the first; and the first record of a path, found by walking.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/dir_records.hpp"

namespace kestrol::testing {

// The record is `path` itself or a direct subdirectory of it: it begins with `path`, and what
// follows, but for its last character, holds no "/".
inline bool ListedUnder(std::string_view record, std::string_view path) {
  if (!record.starts_with(path)) return false;
  if (record.size() == path.size()) return true;
  return record.substr(path.size(), record.size() - path.size() - 1).find('/') ==
         std::string_view::npos;
}

inline std::vector<const DirRecord*> LiteralListing(const DirIndex& index, std::string_view path) {
  std::vector<const DirRecord*> out;
  for (const DirRecord& r : index)
    if (ListedUnder(r.Path, path)) out.push_back(&r);
  return out;
}

inline std::vector<const DirRecord*> IndexListing(const DirIndex& index, std::string_view path) {
  std::vector<const DirRecord*> out;
  index.ForEachListed(path, [&](const DirRecord& r) {
    if (ListedUnder(r.Path, path)) out.push_back(&r);
  });
  return out;
}

inline const DirRecord* LiteralFind(const DirIndex& index, std::string_view path) {
  for (const DirRecord& r : index)
    if (r.Path == path) return &r;
  return nullptr;
}

// The paths a test asks about: every record's, the root, and each of them with a name added
// that no record has, and cut before its final "/".
inline std::vector<std::string> PathsToAsk(const DirIndex& index) {
  std::vector<std::string> paths = {"/", "", "//", "/none/"};
  for (const DirRecord& r : index) {
    paths.push_back(r.Path.str());
    paths.push_back(r.Path.str() + "none/");
    if (r.Path.size() > 1) paths.push_back(r.Path.str().substr(0, r.Path.size() - 1));
  }
  return paths;
}

}  // namespace kestrol::testing
