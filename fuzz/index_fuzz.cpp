// Bytes as a list file: detection (every kind in turn when none is decided), the same in the
// index's one pass (the kind and the index alike), the directory
// index, whose lookups must give what a walk of its records gives, and the listing of every
// directory it holds, with the bytes also as TAGGED.LST and as a FileSpec; and a search of the
// whole board for the same bytes, listed as its view. For the families of real lists, whose
// areas stand flat in the list's order, the index and the sections must agree: every path is
// "/name/" within 80 characters, every offset lies in the file, and each area's lines lie
// between its own header and the next one's.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "filelist/dir_index.hpp"
#include "filelist/filespec.hpp"
#include "filelist/listing.hpp"
#include "filelist/search.hpp"
#include "filelist/section_reader.hpp"
#include "kinds/registry.hpp"
#include "model/entry_list.hpp"
#include "model/view.hpp"
#include "support/dir_listing.hpp"
#include "tagging/tag_list.hpp"
#if __has_include("filelist/format.hpp")
#include "filelist/format.hpp"
#define KESTROL_FUZZ_DETECTION 1
#endif

namespace {

using namespace kestrol;

void RemoveDir();

// One directory per process for the list and TAGGED.LST, removed at exit: the handler is
// registered after the path is made, so it runs before the path is destroyed.
const std::string& Dir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/kestrol-fuzz-XXXXXX";
    return std::string(::mkdtemp(tmpl)) + "/";
  }();
  [[maybe_unused]] static const bool cleanup = std::atexit(RemoveDir) == 0;
  return dir;
}

void RemoveDir() {
  std::error_code ec;
  std::filesystem::remove_all(Dir(), ec);
}

#ifdef KESTROL_FUZZ_DETECTION
// Detection in the index's pass, in small blocks on two threads, gives the kind detection
// gives and the index of that kind.
void SameInOnePass(const ListFile& list, ListFormat format) {
  ListFile one;
  one.fs = list.fs;
  one.name = list.name;
  one.firstBlock = 13;
  one.maxBlock = 256;
  one.threadFrom = 0;
  one.threadBlock = 211;
  DirIndex index;
  if (DetectAndBuildIndex(one, index) != format) __builtin_trap();
  DirIndex expected;
  if (format != ListFormat::None) {
    ListFile again;
    again.fs = list.fs;
    again.name = list.name;
    BuildDirIndex(again, format, expected);
  }
  if (!std::equal(index.begin(), index.end(), expected.begin(), expected.end(),
                  [](const DirRecord& a, const DirRecord& b) {
                    return a.Path.view() == b.Path.view() && a.Offset == b.Offset &&
                           a.Implied == b.Implied;
                  }))
    __builtin_trap();
}
#endif

void Run(ListFile& list, ListFormat format, const std::string& pattern) {
  DirIndex index;
  BuildDirIndex(list, format, index);
  // Now and then the same index read on two threads, in small blocks.
  const std::size_t size = static_cast<std::size_t>(list.file.Size());
  if (size % 7 == static_cast<std::size_t>(format) % 7) {
    ListFile twice;
    twice.fs = list.fs;
    twice.name = list.name;
    twice.threadFrom = 0;
    twice.threadBlock = 1 + size % 97;
    DirIndex other;
    BuildDirIndex(twice, format, other);
    if (!std::equal(index.begin(), index.end(), other.begin(), other.end(),
                    [](const DirRecord& a, const DirRecord& b) {
                      return a.Path.view() == b.Path.view() && a.Offset == b.Offset &&
                             a.Implied == b.Implied;
                    }))
      __builtin_trap();
  }
  TagList tags;
  AppendTag(tags, "/", "FOO.ZIP  1k", EntryKind::File);
  const OldTagList oldTags = {"FOO.ZIP ", "A"};
  for (const std::string& path : testing::PathsToAsk(index)) {
    if (testing::IndexListing(index, path) != testing::LiteralListing(index, path))
      __builtin_trap();
    if (index.Find(path) != testing::LiteralFind(index, path)) __builtin_trap();
  }
  for (const DirRecord& r : index) {
    ListingOptions opt;
    opt.CurrentPath = r.Path.view();
    opt.Format = format;
    opt.FileSpec = pattern;
    opt.DataDir = Dir();
    EntryList entries;
    std::uint32_t count = 0;
    AddSubdirEntries(entries, index, r.Path.view(), count);
    AddFileEntries(entries, index, tags, oldTags, list, opt, count);
    std::uint32_t seen = 0;
    for (ListEntry* e = entries.First(); e != entries.Head(); e = e->Next) ++seen;
    if (seen != count) __builtin_trap();
  }

  // One pass over every section yields what each section's own reading yields.
  struct Pass {
    std::string out;
    bool Wants(const DirRecord&) const { return true; }
    void Begin(const DirRecord& d) { out += d.Path.str() + "\n"; }
    bool Line(const SectionLine& l) {
      out += std::to_string(l.offset) + (l.role == LineRole::File ? "F" : "C");
      out += l.text;
      out += '\n';
      return false;
    }
    bool End(const DirRecord&) { return false; }
  } pass;
  ReadSections(list, index, format, {}, pass);
  std::string each;
  for (const DirRecord& r : index) {
    if (r.Implied) continue;
    // A directory whose header came more than once: each of its sections in turn.
    for (std::size_t k = 0; k < index.SectionCount(r); ++k) {
      each += r.Path.str() + "\n";
      ReadSection(list, index.Section(r, k), format, {}, [&](const SectionLine& l) {
        each += std::to_string(l.offset) + (l.role == LineRole::File ? "F" : "C");
        each += l.text;
        each += '\n';
      });
    }
  }
  if (pass.out != each) __builtin_trap();

  constexpr std::size_t kCap = 50;
  SearchOptions search;
  search.Text = pattern;
  search.Format = format;
  search.Cap = kCap;
  const SearchResults found = SearchBoard(list, index, search);
  if (found.Hits.size() > kCap) __builtin_trap();
  for (const SearchHit& h : found.Hits) {
    if (h.Line.size() > kTextMax || h.Line.find_first_of("\r\n") != std::string::npos)
      __builtin_trap();
    for (const std::string& l : h.Follow)
      if (l.size() > kTextMax || l.find_first_of("\r\n") != std::string::npos) __builtin_trap();
  }
  ListingOptions opt;
  opt.CurrentPath = kSearchResultsPath;
  opt.Format = format;
  opt.Search = &found;
  opt.DataDir = Dir();
  EntryList entries;
  std::uint32_t count = 0;
  AddFileEntries(entries, index, tags, oldTags, list, opt, count);
  std::uint32_t seen = 0;
  for (ListEntry* e = entries.First(); e != entries.Head(); e = e->Next) ++seen;
  if (seen != count) __builtin_trap();
}

// Whether the kind is one of the families of real lists: they make no subdirectories.
bool IsFamily(ListFormat format) {
  return KindOf(format).requestList;
}

void CheckFamily(ListFile& list, ListFormat format, std::int64_t size) {
  DirIndex index;
  BuildDirIndex(list, format, index);
  std::vector<const DirRecord*> areas;
  for (const DirRecord& r : index) {
    const std::string_view path = r.Path.view();
    if (path.size() < 1 || path.size() > 80 || path.front() != '/' || path.back() != '/')
      __builtin_trap();
    if (path.size() > 1 && path.substr(1, path.size() - 2).find('/') != std::string_view::npos)
      __builtin_trap();  // a flat tree
    if (r.Implied || ViewOfPath(path) != View::Directory) continue;
    if (r.Offset < 1 || r.Offset > size + 1) __builtin_trap();
    if (!areas.empty() && r.Offset <= areas.back()->Offset) __builtin_trap();  // the list's order
    areas.push_back(&r);
  }
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const std::int64_t from = areas[i]->Path.view() == "/" ? 0 : areas[i]->Offset;
    const std::int64_t to = i + 1 < areas.size() ? areas[i + 1]->Offset : size + 1;
    ReadSection(list, *areas[i], format, InterruptPoll{}, [&](const SectionLine& line) {
      if (line.offset < from || line.offset >= to) __builtin_trap();
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  static FileSystem fs;
  ListFile list;
  list.fs = &fs;
  list.name = Dir() + "LIST.TXT";
  std::ofstream(list.name, std::ios::binary | std::ios::trunc) << bytes;
  std::ofstream(Dir() + "TAGGED.LST", std::ios::binary | std::ios::trunc) << bytes;

  const std::string pattern = bytes.substr(0, 12);
  if (MatchFileSpec(pattern, bytes.substr(size / 2, 20)) > 12) __builtin_trap();
#ifdef KESTROL_FUZZ_DETECTION
  const ListFormat f = ReadListFormat(list);
  SameInOnePass(list, f);
  if (f != ListFormat::None) {
    Run(list, f, pattern);
    if (IsFamily(f)) CheckFamily(list, f, static_cast<std::int64_t>(size));
    return 0;
  }
#endif
  // Bytes of no known kind still reach the index and the listings, as every kind in turn.
  for (std::size_t k = 1; k <= Kinds().size(); ++k) {
    const auto format = static_cast<ListFormat>(k);
    Run(list, format, pattern);
    if (IsFamily(format)) CheckFamily(list, format, static_cast<std::int64_t>(size));
  }
  return 0;
}
