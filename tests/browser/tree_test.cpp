#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "browser/navigation.hpp"
#include "browser/tree_view.hpp"
#include "support/fake_console.hpp"
#include "support/screen_block.hpp"
#include "support/screen_text.hpp"

namespace kestrol {
namespace {

using testing::AttrsShow;
using testing::FakeConsole;
using testing::ScreenShows;

const std::string V(1, static_cast<char>(179));
const std::string T(1, static_cast<char>(195));
const std::string L(1, static_cast<char>(192));
const std::string H(3, static_cast<char>(196));
const std::string B4 = "    ";

// ---------------------------------------------------------------------------------------
// The index and the tree built the slow, literal way, to compare the program's tree with.

std::string ParentPath(const std::string& path) {
  std::string p = path.substr(0, path.size() - 1);
  const std::size_t slash = p.rfind('/');
  if (slash == std::string::npos) return path.substr(0, 1);
  return p.substr(0, slash + 1);
}

// Headers naming these paths, one after the other, then the two virtual directories.
DirIndex LiteralIndex(const std::vector<std::string>& headers) {
  std::vector<std::string> paths;
  for (std::string p : headers) {
    p = p.substr(0, 80);
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (p[i] != '/') continue;
      const std::string prefix = p.substr(0, i + 1);
      bool found = false;
      for (const auto& q : paths) found = found || q == prefix;
      if (found) continue;
      // After the first record that begins with the parent and is last or followed by one
      // in which the parent does not occur at all.
      const std::string parent = ParentPath(prefix);
      std::size_t at = paths.size();
      for (std::size_t k = 0; k < paths.size(); ++k) {
        if (paths[k].rfind(parent, 0) != 0) continue;
        if (k + 1 == paths.size() || paths[k + 1].find(parent) == std::string::npos) {
          at = k + 1;
          break;
        }
      }
      paths.insert(paths.begin() + static_cast<std::ptrdiff_t>(at), prefix);
    }
  }
  DirIndex index;
  for (const auto& p : paths) index.Append(p, 0, false);
  index.Append(kYourTaggedPath, 0, false);
  index.Append(kOldTaggedPath, 0, false);
  return index;
}

struct LiteralLine {
  std::string text;
  std::string path;  // the directory the recursive step went into for this line
  int depth = -1;    // -1 for the root line
};

struct LiteralTree {
  const DirIndex& index;
  std::vector<LiteralLine> lines;
  int levels = 0;

  void Step(int depth, const std::string& path) {
    levels = std::max(levels, depth);
    std::string last = "hurra bla bal";
    for (const DirRecord& r : index) {
      const std::string p = r.Path.str();
      if (p.rfind(path, 0) != 0 || p.find(path + last) != std::string::npos) continue;
      const std::string rest = p.substr(path.size());
      const std::size_t slash = rest.find('/');
      if (slash == std::string::npos) continue;
      last = rest;
      std::string text = "    ";
      for (int i = 0; i < depth; ++i) text += V + "    ";
      text += T + H + rest.substr(0, slash);
      lines.push_back({text.substr(0, 80), path + rest.substr(0, slash + 1), depth});
      Step(depth + 1, path + rest.substr(0, slash + 1));
    }
  }

  std::vector<LiteralLine> Build() {
    lines.push_back({"   root", "/"});
    Step(0, "/");
    for (int i = 1; i <= levels; ++i) {
      const std::size_t c = static_cast<std::size_t>(5 * i);
      bool below = false;
      for (std::size_t k = lines.size(); k-- > 0;) {
        std::string& t = lines[k].text;
        // Only the connector cells of the line take part: position c of a line of depth d is
        // one for i <= d + 1; beyond that it is part of the name, whose bytes are its own.
        if (c <= t.size() && i <= lines[k].depth + 1) {
          if (t[c - 1] == V[0] && !below) t[c - 1] = ' ';
          if (t[c - 1] == T[0] && !below) t[c - 1] = L[0];
          below = t[c - 1] == V[0] || t[c - 1] == T[0] || t[c - 1] == L[0];
        } else {
          below = false;
        }
      }
    }
    return lines;
  }
};

// ---------------------------------------------------------------------------------------

class TreeTest : public ::testing::Test {
 protected:
  std::vector<std::string> Texts() {
    std::vector<std::string> t;
    for (ListEntry* e = entries_.First(); e != entries_.Head(); e = e->Next)
      t.push_back(e->Text.str());
    return t;
  }
  void Build(const DirIndex& index) {
    entries_.FreeEntries();
    count_ = 99;
    TreeView(screen_, index, entries_, count_);
  }
  const ListEntry* Line(std::size_t n) {  // from 1
    ListEntry* e = entries_.First();
    while (--n > 0 && e != entries_.Head()) e = e->Next;
    return e;
  }

  FakeConsole console_;
  TextScreen screen_{console_};
  EntryList entries_;
  std::uint32_t count_ = 0;
};

TEST_F(TreeTest, ExampleTreeAfterTheLastChildFixUp) {
  Build(LiteralIndex({"/a/b/c/", "/a/d/", "/e/"}));
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "   root",
                         B4 + T + H + "a",
                         B4 + V + B4 + T + H + "b",
                         B4 + V + B4 + V + B4 + L + H + "c",
                         B4 + V + B4 + L + H + "d",
                         B4 + T + H + "e",
                         B4 + T + H + "Your.Tagged.Files",
                         B4 + L + H + "Old.Tagged.Files",
                     }));
  EXPECT_EQ(count_, 8u);
  const std::vector<std::string> paths = {"/",     "/a/", "/a/b/",         "/a/b/c/",
                                          "/a/d/", "/e/", kYourTaggedPath, kOldTaggedPath};
  std::size_t i = 0;
  for (ListEntry* e = entries_.First(); e != entries_.Head(); e = e->Next, ++i) {
    EXPECT_EQ(e->TreePath(), paths[i]) << e->Text;
    EXPECT_EQ(e->Kind, EntryKind::Directory);
    EXPECT_FALSE(e->Tagged || e->Marked);
  }
}

TEST_F(TreeTest, SmallTreesLineByLine) {
  struct Case {
    const char* name;
    std::vector<std::string> headers;
    std::vector<std::string> lines;  // after the root line, before the two virtual ones
  };
  const std::vector<Case> cases = {
      {"no directories at all", {}, {}},
      {"only top-level directories",
       {"/a/", "/b/", "/c/"},
       {B4 + T + H + "a", B4 + T + H + "b", B4 + T + H + "c"}},
      {"a directory without subdirectories gets no column below it",
       {"/a/", "/b/x/", "/c/"},
       {B4 + T + H + "a", B4 + T + H + "b", B4 + V + B4 + L + H + "x", B4 + T + H + "c"}},
      {"a column runs down to the last child of its level",
       {"/a/b/c/d/", "/a/e/"},
       {B4 + T + H + "a", B4 + V + B4 + T + H + "b", B4 + V + B4 + V + B4 + L + H + "c",
        B4 + V + B4 + V + "         " + L + H + "d", B4 + V + B4 + L + H + "e"}},
      {"siblings in the order the list first named them",
       {"/b/", "/a/", "/b/z/", "/b/y/"},
       {B4 + T + H + "b", B4 + V + B4 + T + H + "z", B4 + V + B4 + L + H + "y", B4 + T + H + "a"}},
      {"an only child before a name holding 195 (\"Bücher\" in UTF-8) in a connector column",
       {"/a/x/",
        "/B\xC3\xBC"
        "cher/"},
       {B4 + T + H + "a", B4 + V + B4 + L + H + "x",
        B4 + T + H +
            "B\xC3\xBC"
            "cher"}},
      {"names holding 179, 192 and 195 at the positions of deeper columns keep their bytes",
       {"/a/\xB3\xB3\xB3\xB3\xB3\xB3\xB3\xB3/", "/a/b/", "/z\xC0\xC0\xC0\xC0\xC0\xC0\xC0/q/",
        "/\xC3\xC3\xC3\xC3\xC3\xC3\xC3\xC3\xC3/"},
       {B4 + T + H + "a", B4 + V + B4 + T + H + "\xB3\xB3\xB3\xB3\xB3\xB3\xB3\xB3",
        B4 + V + B4 + L + H + "b", B4 + T + H + "z\xC0\xC0\xC0\xC0\xC0\xC0\xC0",
        B4 + V + B4 + L + H + "q", B4 + T + H + "\xC3\xC3\xC3\xC3\xC3\xC3\xC3\xC3\xC3"}},
      {"a directory named like a placeholder is listed",
       {"/hurra bla bal/", "/x/hurra bla bal/"},
       {B4 + T + H + "hurra bla bal", B4 + T + H + "x", B4 + V + B4 + L + H + "hurra bla bal"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(LiteralIndex(c.headers));
    std::vector<std::string> want = {"   root"};
    want.insert(want.end(), c.lines.begin(), c.lines.end());
    want.push_back(B4 + T + H + "Your.Tagged.Files");
    want.push_back(B4 + L + H + "Old.Tagged.Files");
    EXPECT_EQ(Texts(), want);
    EXPECT_EQ(count_, want.size());
  }
}

TEST_F(TreeTest, ProgressBoxFillsAndTheColoursAreLeftAsTheListExpects) {
  screen_.ClrScr();
  // Seven records and the root make the total; the root and six lines are visited, since the
  // record "/" gives no line: 6 of 7 steps fill 26 of the 30 cells.
  Build(LiteralIndex({"/a/b/", "/c/"}));
  const CellGrid& g = screen_.grid();
  // The box at columns 23-56, rows 11-13: the filled cells light blue on red (b), the empty
  // ones white on red (w), the frame and the blanks beside the bar light red (l) and black (d)
  // on red.
  EXPECT_TRUE(ScreenShows(g, 23, 11, R"(
+--------------------------------+
| ##########################.... |
+--------------------------------+)"));
  EXPECT_TRUE(AttrsShow(g, 23, 12, "llbbbbbbbbbbbbbbbbbbbbbbbbbbwwwwld",
                        {{0x4C, 'l'}, {0x40, 'd'}, {0x49, 'b'}, {0x4F, 'w'}}));
  EXPECT_EQ(screen_.attr(), 0x07) << "light grey on black";
  EXPECT_GT(console_.presents, 0) << "the bar is shown while it fills";
}

// Path components that stress the tree: prefixes of each other, character 196 (Ä in a Latin-1
// list), the connector bytes 179, 192 and 195 (ü in UTF-8 is 195 188), an empty component,
// blanks, and long names that push lines past 80 characters.
std::vector<std::string> RandomHeaders(std::mt19937& rng) {
  static const std::vector<std::string> names = {"a",
                                                 "ab",
                                                 "b",
                                                 "DOS",
                                                 "x y",
                                                 "",
                                                 std::string("\xC4") + "rger",
                                                 "n\xC4\xC4",
                                                 "B\xC3\xBC"
                                                 "cher",
                                                 "\xB3\xC0\xC3\xB3\xC0\xC3",
                                                 "a_rather_long_directory_name",
                                                 "0123456789abcdef"};
  std::uniform_int_distribution<int> count(0, 30), depth(1, 22);
  std::uniform_int_distribution<std::size_t> pick(0, names.size() - 1);
  std::vector<std::string> headers;
  const int n = count(rng);
  for (int i = 0; i < n; ++i) {
    std::string p = "/";
    for (int d = depth(rng); d > 0; --d) p += names[pick(rng)] + "/";
    headers.push_back(p);
  }
  return headers;
}

TEST_F(TreeTest, OnePassGivesTheLinesAndDirectoriesOfTheLiteralWalk) {
  std::mt19937 rng(20261220);
  for (int round = 0; round < 400; ++round) {
    const std::vector<std::string> headers = RandomHeaders(rng);
    const DirIndex index = LiteralIndex(headers);
    const std::vector<LiteralLine> want = LiteralTree{index, {}, 0}.Build();
    Build(index);
    ASSERT_EQ(count_, want.size()) << "round " << round;
    std::size_t i = 0;
    for (ListEntry* e = entries_.First(); e != entries_.Head(); e = e->Next, ++i) {
      ASSERT_LT(i, want.size());
      ASSERT_EQ(e->Text, want[i].text) << "round " << round << " line " << i + 1;
      ASSERT_EQ(e->TreePath(), want[i].path) << "round " << round << " line " << i + 1;
    }
    ASSERT_EQ(i, want.size());
  }
}

// Deeper than the 64 bits of a machine word: a chain of empty names, each a level of its own,
// and the lines around it keep their columns.
TEST_F(TreeTest, AChainOfSeventyLevelsLeavesTheLinesAroundItAsTheLiteralWalk) {
  const std::vector<std::string> headers = {"/a/" + std::string(70, '/'), "/a/c/", "/b/"};
  const DirIndex index = LiteralIndex(headers);
  const std::vector<LiteralLine> want = LiteralTree{index, {}, 0}.Build();
  Build(index);
  ASSERT_EQ(count_, want.size());
  std::size_t i = 0;
  for (ListEntry* e = entries_.First(); e != entries_.Head(); e = e->Next, ++i) {
    EXPECT_EQ(e->Text, want[i].text) << "line " << i + 1;
    EXPECT_EQ(e->TreePath(), want[i].path) << "line " << i + 1;
  }
}

TEST_F(TreeTest, LastHorizontalOfEveryLineStandsAtEightPlusFiveDepth) {
  std::mt19937 rng(7);
  for (int round = 0; round < 100; ++round) {
    Build(LiteralIndex(RandomHeaders(rng)));
    for (ListEntry* e = entries_.First()->Next; e != entries_.Head(); e = e->Next) {
      // The depth of a line is the number of components of its directory, less one.
      int depth = -1;
      for (std::size_t k = 1; k < e->TreePath().size(); ++k) depth += e->TreePath()[k] == '/';
      const std::size_t at = static_cast<std::size_t>(8 + 5 * depth);
      if (at > 80) continue;  // cut away with the rest of a very deep line
      const std::string& t = e->Text.str();
      ASSERT_EQ(static_cast<unsigned char>(t[at - 1]), 196) << e->TreePath();
      const std::string name(e->TreePath().substr(0, e->TreePath().size() - 1));
      const std::string own = name.substr(name.rfind('/') + 1);
      EXPECT_EQ(t.substr(at), own.substr(0, 80 - at)) << "the name follows it";
    }
  }
}

TEST_F(TreeTest, ColumnsFromTheAncestorsAndCutAtEightyCharacters) {
  // /a/ has later siblings (the virtual directories), /a/x/ none, /a/x/b/ is x's last child.
  const std::string longName(70, 'n');
  Build(LiteralIndex({"/b/", "/a/x/b/", "/a/y/" + longName + "/"}));
  EXPECT_EQ(Line(2)->Text.str(), B4 + T + H + "b");
  EXPECT_EQ(Line(4)->Text.str(), B4 + V + B4 + T + H + "x");
  EXPECT_EQ(Line(5)->Text.str(), B4 + V + B4 + V + B4 + L + H + "b");
  EXPECT_EQ(Line(7)->Text.str(), (B4 + V + B4 + " " + B4 + L + H + longName).substr(0, 80));
  EXPECT_EQ(Line(7)->Text.size(), 80u);
}

// ---------------------------------------------------------------------------------------
// The jump.

class TreeJumpTest : public TreeTest {
 protected:
  // The line whose directory is `path`.
  const ListEntry& LineOf(const std::string& path) {
    for (ListEntry* e = entries_.First(); e != entries_.Head(); e = e->Next)
      if (e->TreePath() == path) return *e;
    ADD_FAILURE() << "no line for " << path;
    return *entries_.Head();
  }
  Text80 current_ = "/somewhere/else/";
  NameList history_ = {"somewhere", "else", "stale"};

  void Jump(const ListEntry& line) {
    JumpFromTree(line, current_);
    RebuildPathHistory(current_.view(), history_);
  }
};

TEST_F(TreeJumpTest, RootFirstAndSecondLevelLines) {
  Build(LiteralIndex({"/a/b/c/", "/a/d/", "/e/"}));
  struct Case {
    std::size_t line;
    const char* path;
    NameList history;
  };
  const std::vector<Case> cases = {
      {1, "/", {}},
      {2, "/a/", {"a"}},
      {5, "/a/d/", {"a", "d"}},
      {4, "/a/b/c/", {"a", "b", "c"}},
      {8, kOldTaggedPath, {"Old.Tagged.Files"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    current_ = "/somewhere/else/";
    history_ = {"somewhere", "else", "stale"};
    Jump(*Line(c.line));
    EXPECT_EQ(current_, c.path);
    EXPECT_EQ(history_, c.history);
  }
}

TEST_F(TreeJumpTest, ReachesDirectoriesWhoseLinesCannotBeReadBack) {
  const std::string umlaut = "\xC4rger";                         // 196 in the name itself
  const std::string deep = "/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/";  // its line is cut at 80
  const std::string longName = "/" + std::string(60, 'L') + "/" + std::string(16, 'M') + "/";
  Build(LiteralIndex({"/a/" + umlaut + "/sub/", deep, longName, "/hurra bla bal/"}));
  for (const std::string& path : {"/a/" + umlaut + "/", "/a/" + umlaut + "/sub/", deep, longName,
                                  std::string("/hurra bla bal/")}) {
    SCOPED_TRACE(path);
    Jump(LineOf(path));
    EXPECT_EQ(current_, path);
    NameList want;
    for (std::size_t from = 1, s; (s = path.find('/', from)) != std::string::npos; from = s + 1)
      want.emplace_back(path.substr(from, s - from));
    EXPECT_EQ(history_, want);
  }
  EXPECT_EQ(LineOf(deep).Text.size(), 80u) << "the deep line really is cut";
  EXPECT_EQ(LineOf(deep).Text.str().find('p'), std::string::npos) << "and its name is lost";
}

TEST(RebuildPathHistory, KeepsEmptyComponents) {
  NameList h = {"old"};
  RebuildPathHistory("/a//b/", h);
  EXPECT_EQ(h, (NameList{"a", "", "b"}));
  RebuildPathHistory("/", h);
  EXPECT_TRUE(h.empty());
}

}  // namespace
}  // namespace kestrol
