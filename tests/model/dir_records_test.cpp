#include "model/dir_records.hpp"

#include <gtest/gtest.h>
#include <malloc.h>

#include <random>
#include <string>
#include <vector>

#include "support/dir_listing.hpp"

namespace kestrol {
namespace {

using testing::IndexListing;
using testing::LiteralFind;
using testing::LiteralListing;
using testing::PathsToAsk;

std::vector<std::string> Paths(const std::vector<const DirRecord*>& rs) {
  std::vector<std::string> out;
  for (const DirRecord* r : rs) out.push_back(r->Path.str());
  return out;
}

// The index's listings and lookups against the literal walk, for every path worth asking.
void ExpectLiteralAnswers(const DirIndex& index, const std::string& what) {
  for (const std::string& path : PathsToAsk(index)) {
    ASSERT_EQ(IndexListing(index, path), LiteralListing(index, path))
        << what << "listing of \"" << path << "\"";
    ASSERT_EQ(index.Find(path), LiteralFind(index, path)) << what << "record of \"" << path << "\"";
  }
}

TEST(DirIndex, KeepsTheOrderAndFieldsAppendedAndCutsLongPaths) {
  DirIndex index;
  index.Append("/", 0, true);
  index.Append("/a/", 17, false);
  index.Append("/" + std::string(100, 'x') + "/", 40, false);
  ASSERT_EQ(index.size(), 3u);
  std::vector<std::string> paths;
  std::vector<std::int64_t> offsets;
  for (const DirRecord& r : index) {
    paths.push_back(r.Path.str());
    offsets.push_back(r.Offset);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"/", "/a/", "/" + std::string(79, 'x')}));
  EXPECT_EQ(offsets, (std::vector<std::int64_t>{0, 17, 40}));
  EXPECT_TRUE(index.front().Implied);
  EXPECT_EQ(index.Find("/a/")->Offset, 17);
  EXPECT_EQ(index.Find("/b/"), nullptr);
  DirIndex moved = std::move(index);
  EXPECT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved.Find("/a/")->Offset, 17);
}

// Indexes a listing must read in order: subdirectories and their parent named twice, a parent
// that comes after its subdirectory or has no record at all.
TEST(DirIndex, ListsEachDirectoryAsTheWalkDoes) {
  const struct {
    const char* name;
    std::vector<std::string> appended;
    const char* path;
    std::vector<std::string> want;
  } cases[] = {
      {"own record, then subdirectories in order",
       {"/", "/a/", "/a/x/", "/b/", "/a/y/", "/a/x/deep/"},
       "/a/",
       {"/a/", "/a/x/", "/a/y/"}},
      {"the root, whose own record the caller skips",
       {"/", "/a/", "/b/"},
       "/",
       {"/", "/a/", "/b/"}},
      {"a path named twice shows its record both times, the second after the subdirectories",
       {"/", "/a/", "/a/x/", "/a/"},
       "/a/",
       {"/a/", "/a/x/", "/a/"}},
      {"a subdirectory after the second one",
       {"/", "/a/", "/a/", "/a/y/"},
       "/a/",
       {"/a/", "/a/", "/a/y/"}},
      {"a subdirectory before its parent", {"/", "/a/x/", "/a/"}, "/a/", {"/a/x/", "/a/"}},
      {"no root record", {"/a/", "/b/"}, "/", {"/a/", "/b/"}},
      {"a directory without a record of its own", {"/", "/a/b/"}, "/a/", {"/a/b/"}},
      {"empty names", {"/", "//", "///", "/a//"}, "//", {"//", "///"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DirIndex index;
    for (const std::string& p : c.appended) index.Append(p, 1, false);
    EXPECT_EQ(Paths(IndexListing(index, c.path)), c.want);
    ExpectLiteralAnswers(index, "");
  }
}

TEST(DirIndex, AnswersAsTheWalkOnRandomIndexes) {
  static const char* const names[] = {"a", "b", "ab", "", "a b"};
  for (unsigned seed = 1; seed <= 400; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    DirIndex index;
    std::vector<std::string> appended;
    const int n = 1 + pick(40);
    for (int i = 0; i < n; ++i) {
      std::string p;
      if (!appended.empty() && pick(5) == 0) {
        p = appended[static_cast<std::size_t>(pick(static_cast<int>(appended.size())))];
      } else {
        p = pick(10) == 0 ? "" : "/";
        for (int d = pick(4); d > 0; --d) p += std::string(names[pick(5)]) + "/";
        if (pick(10) == 0 && p.size() > 1) p.pop_back();
      }
      appended.push_back(p);
      index.Append(p, i + 1, pick(2) == 0);
    }
    std::string what = "seed " + std::to_string(seed) + ", appended:";
    for (const std::string& p : appended) what += " \"" + p + "\"";
    what += "\n";
    ExpectLiteralAnswers(index, what);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// An index far past the size from which its records and paths are carved from huge blocks
// (some 150,000 directories): every record keeps its own path and offset, and whole indexes
// move, are assigned over one another and cleared without losing or mixing a record.
TEST(DirIndex, KeepsEveryRecordOfALargeIndex) {
  constexpr int kDirs = 300000;
  // Lengths from 3 to 78 bytes, so that arena blocks end at every kind of boundary.
  auto path = [](int i) {
    std::string p = "/" + std::to_string(i) + "/";
    p.insert(1, static_cast<std::size_t>(i % 70), 'd');
    return p;
  };
  auto build = [&](int from) {
    DirIndex index;
    for (int i = from; i < from + kDirs; ++i) index.Append(path(i), i + 1, i % 3 == 0);
    return index;
  };
  auto expectWhole = [&](const DirIndex& index, int from) {
    ASSERT_EQ(index.size(), static_cast<std::size_t>(kDirs));
    int i = from;
    for (const DirRecord& r : index) {
      ASSERT_EQ(r.Path.view(), path(i)) << "record " << i - from;
      ASSERT_EQ(r.Offset, i + 1);
      ASSERT_EQ(r.Implied, i % 3 == 0);
      ++i;
    }
    for (int j = from; j < from + kDirs; j += 997) {
      const DirRecord* r = index.Find(path(j));
      ASSERT_NE(r, nullptr) << path(j);
      EXPECT_EQ(r->Offset, j + 1);
    }
  };
  DirIndex a = build(0);
  expectWhole(a, 0);
  DirIndex b = build(kDirs);
  DirIndex moved = std::move(a);
  expectWhole(moved, 0);
  moved = std::move(b);  // what `moved` held is freed
  expectWhole(moved, kDirs);
  EXPECT_EQ(moved.Find(path(5)), nullptr);
  moved.clear();
  EXPECT_EQ(moved.Find(path(kDirs)), nullptr);
  moved.Append("/x/", 7, false);
  EXPECT_EQ(moved.Find("/x/")->Offset, 7);
}

// A board of a shelf keeps its index while others are opened: a small list's index takes a few
// kilobytes, its table and blocks growing with it, not the blocks a large one fills.
TEST(DirIndex, ASmallIndexTakesAFewKilobytes) {
  const auto taken = [] {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long long>(m.uordblks + m.hblkhd);  // the heap's and the mapped blocks
  };
  const long long before = taken();
  DirIndex index;
  for (int i = 0; i < 20; ++i) index.Append("/files/area" + std::to_string(i) + "/", i, false);
  EXPECT_LT(taken() - before, 8 * 1024) << "20 areas";
  for (int i = 20; i < 2000; ++i) index.Append("/files/area" + std::to_string(i) + "/", i, false);
  EXPECT_LT(taken() - before, 256 * 1024) << "2,000 areas";
  EXPECT_EQ(index.Find("/files/area1999/")->Offset, 1999);
}

}  // namespace
}  // namespace kestrol
