/*
 * Checks the directory index built from a list file, first against tables worked out by hand, then
 * against the slow reference index on random input. A list goes through a temporary file and
 * BuildDirIndex, or header by header into a DirIndexBuilder, and the records come back as
 * reference::Record, so that both sides compare with == and print alike. The random tests give the
 * builder and the reference the same input and the same offsets, and call Finish on both before
 * reading either. Besides the records, ListingsDiffer holds the built index's listings and lookups
 * to a literal walk of it.
 */
#include "filelist/dir_index.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <sstream>

#include "filelist/dir_index_reference.hpp"
#include "kinds/registry.hpp"
#include "support/dir_listing.hpp"
#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

// A list file in a fresh directory, removed with it.
class ListFixture {
 public:
  // The list points at this object's own FileSystem, so a fixture must outlive each use of its
  // list, and a copy's list would still point at the first one's fs.
  explicit ListFixture(const std::string& content) {
    list.fs = &fs;
    list.name = dir_.Write("LIST.TXT", content);
  }
  FileSystem fs;
  ListFile list;

 private:
  testing::TempDir dir_;
};

std::string Describe(const std::vector<reference::Record>& rs) {
  std::ostringstream os;
  for (const auto& r : rs)
    os << '"' << r.Path << "\" " << (r.Implied ? "implied" : std::to_string(r.Offset)) << "\n";
  return os.str();
}

// Copies the index into the reference's record type. An implied record gets offset 0 whatever the
// index holds there, so that == does not depend on a value without meaning.
std::vector<reference::Record> Records(const DirIndex& index) {
  std::vector<reference::Record> out;
  for (const DirRecord& r : index)
    out.push_back({r.Path.str(), r.Implied ? 0 : r.Offset, r.Implied});
  return out;
}

// Brings the reference's records into the form Records() gives, so that the two vectors can be
// compared whole.
std::vector<reference::Record> Normalized(std::vector<reference::Record> rs) {
  for (auto& r : rs)
    if (r.Implied) r.Offset = 0;  // an implied record's offset is never read
  return rs;
}

// The listings and lookups of a built index against the literal walk of its records, for every
// path worth asking; a message for the first that differs, or nothing.
std::string ListingsDiffer(const DirIndex& index) {
  for (const std::string& path : testing::PathsToAsk(index)) {
    // A listing is made of pointers to records, so two records with the same path count as
    // different: giving the wrong one of them is a mismatch, not only giving a wrong path.
    if (testing::IndexListing(index, path) != testing::LiteralListing(index, path))
      return "listing of \"" + path + "\"";
    if (index.Find(path) != testing::LiteralFind(index, path)) return "record of \"" + path + "\"";
  }
  return {};
}

// The records of the list's index, whose listings and lookups must hold as well.
std::vector<reference::Record> Build(const std::string& content, ListFormat f) {
  // The fixture and the index live only for this call, so the records are returned as copies. The
  // check is an EXPECT because the ASSERT macros return without a value and do not compile in a
  // function that returns one.
  ListFixture fx(content);
  DirIndex index;
  BuildDirIndex(fx.list, f, index);
  EXPECT_EQ(ListingsDiffer(index), "") << content;
  return Records(index);
}

// Paths in order, with "I" for implied records and the offset for the others.
std::string Summary(const std::vector<reference::Record>& rs) {
  std::string s;
  for (const auto& r : rs) s += r.Path + (r.Implied ? " I" : " " + std::to_string(r.Offset)) + "\n";
  return s;
}

// The path `line` names as a header when a reading of the list meets it, or an empty text.
std::string HeaderPath(std::string_view line, ListFormat f) {
  // An empty result means that the line is no header; a header with an empty name gives "//"
  // instead. The offset 1 is only there to fill the argument, since just the path is looked at.
  Header found;
  return KindOf(f).headers()->Line(line, 1, found) ? found.path : std::string();
}

// In a BBBS header the last character before the line end is dropped, whatever it is. "Directory:
// /a/b" has 15 characters, so columns 12 to 14 are kept and the path is "/a/", not "/a/b". The
// other kinds need their stop text after the name (four blanks, one blank or a colon); without it
// the name is empty and the path is "//".
TEST(HeaderPath, CutsOfEachKind) {
  const std::string ul = "\xB3 #";
  struct Case {
    ListFormat f;
    std::string line, want;
  } cases[] = {
      {ListFormat::BBBS, "Directory: /a/b/ \r", "/a/b/"},
      {ListFormat::BBBS, "Directory: /a/b/ ", "/a/b/"},  // LF alone: the same path
      {ListFormat::BBBS, "Directory: /a/b", "/a/"},
      {ListFormat::BBBS, "Directory:/a/b/ \r", ""},
      {ListFormat::BBBS, "Directory: x\r", ""},
      {ListFormat::BBBS, "Directory: ", ""},
      {ListFormat::MBBS, "          Directory: UPLOADS    New files\r", "/UPLOADS/"},
      {ListFormat::MBBS, "          Directory: UPLOADS\r", "//"},
      {ListFormat::MBBS, "     Directory: GAMES    x", "/GAMES/"},        // column 6
      {ListFormat::MBBS, "    Directory: GAMES    x", ""},                // column 5
      {ListFormat::MBBS, "FOO.ZIP   1k  see Directory: X    \r", "/X/"},  // a file line
      {ListFormat::MBBS, "          Directory: UP    \r", "/UP/"},
      {ListFormat::MBBS, "          Directory: UP    ", "/UP/"},  // the run reaches the end
      // A header with nothing after it names the empty name, as a blank name does.
      {ListFormat::MBBS, "          Directory:", "//"},
      {ListFormat::MBBS, "          Directory:\r", "//"},
      {ListFormat::MBBS, "          Directory: \r", "//"},
      {ListFormat::MBBS, "          Directory:X", ""},
      {ListFormat::Maximus, ul + "UTIL  Utilities\r", "/UTIL/"},
      {ListFormat::Maximus, ul + "UTIL\r", "//"},
      {ListFormat::Maximus, ul + "\r", "//"},
      {ListFormat::Maximus, ul, "//"},
      {ListFormat::Maximus, " " + ul + "UTIL  x\r", ""},
      {ListFormat::ABBS, "Listing of directory Games:", "/Games/"},
      {ListFormat::ABBS, "Listing of directory Games:\r", "/Games/"},
      {ListFormat::ABBS, "Listing of directory Games\r", "//"},
      {ListFormat::ABBS, "Listing of directory", "//"},
      {ListFormat::ABBS, "Listing of directory\r", "//"},
      {ListFormat::ABBS, "Listing of directoryX", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HeaderPath(c.line, c.f), c.want) << c.line;
    // The same table is held against the reference too, so that the random tests below rest on a
    // reference that agrees with the cases worked by hand.
    EXPECT_EQ(HeaderPath(c.line, c.f), reference::PathOfHeader(c.line, c.f)) << c.line;
  }
}

// Offsets are 1-based bytes in the list. In the first case the header line takes 21 bytes with its
// CR LF and "file" takes 6, so the second header starts at 28. The prefixes "/", "/a/" and "/a/b/"
// had no header of their own and are implied.
TEST(BuildDirIndex, OrdersImpliedRecordsAndOffsets) {
  struct Case {
    std::string name, list, want;
  } cases[] = {
      {"deep then sibling", "Directory: /a/b/c/ \r\nfile\r\nDirectory: /a/d/ \r\n",
       "/ I\n/a/ I\n/a/b/ I\n/a/b/c/ 1\n/a/d/ 28\n"},
      {"a subdirectory named later joins its parent",
       "Directory: /a/ \r\nDirectory: /b/ \r\nDirectory: /a/c/ \r\n",
       "/ I\n/a/ 1\n/a/c/ 35\n/b/ 18\n"},
      {"a later header makes an implied record real, the last header wins",
       "Directory: /a/b/ \r\nDirectory: /a/ \r\nDirectory: /a/ \r\n", "/ I\n/a/ 37\n/a/b/ 1\n"},
      {"a path not ending in / enters only its prefixes", "Directory: /a/b \r\n", "/ I\n/a/ I\n"},
      {"a path without its leading / stands apart",
       "Directory: /x/ \r\nDirectory: a/b/ \r\nDirectory: /x/y/ \r\n",
       "/ I\n/x/ 1\n/x/y/ 36\na/ I\na/b/ 18\n"},
      {"a root header gives the root an offset", "Directory: / \r\n", "/ 1\n"},
      // An odd path that contains /b/ follows /b/'s subtree, so /b/z/ goes to the end and
      // /b/y/ after it.
      {"odd paths break a subtree apart",
       "Directory: /a/ \nDirectory: c1/ \nDirectory: /xc1/ \nDirectory: /b/ \n"
       "Directory: c1/b/ \nDirectory: /b/z/ \nDirectory: /b/y/ \n",
       "/ I\n/a/ 1\nc1/ 17\n/xc1/ 33\n/b/ 51\nc1/b/ 67\n/b/z/ 85\n/b/y/ 103\n"},
  };
  for (const auto& c : cases) {
    auto got = Build(c.list, ListFormat::BBBS);
    // Must stop the test here: the size minus 2 below would wrap around on a shorter vector.
    ASSERT_GE(got.size(), 2u) << c.name;
    EXPECT_EQ(got[got.size() - 2].Path, "/Your.Tagged.Files/");
    EXPECT_EQ(got.back().Path, "/Old.Tagged.Files/");
    EXPECT_FALSE(got.back().Implied);
    // The two virtual directories end every index, so they are taken off and the table lists only
    // what the headers brought in.
    got.resize(got.size() - 2);
    EXPECT_EQ(Summary(got), c.want) << c.name;
  }
}

// An offset is that of the line's first byte, leading blanks included. In the MBBS case "hello"
// and its CR LF take 7 bytes, so the first header is at 8; that line is 45 bytes long, which puts
// the next at 53. NONAME has no four blanks after it and so enters "//".
TEST(BuildDirIndex, HeadersOfEachKind) {
  const std::string ul = "\xB3 #";
  struct Case {
    ListFormat f;
    std::string list, want;
  } cases[] = {
      {ListFormat::MBBS,
       "hello\r\n          Directory: UPLOADS    New uploads\r\n"
       "          Directory: NONAME\r\n",
       "/ I\n/UPLOADS/ 8\n// 53\n"},
      {ListFormat::Maximus, "x\r\n" + ul + "UTIL  Utilities\r\n" + ul + "GAMES\r\n",
       "/ I\n/UTIL/ 4\n// 24\n"},
      {ListFormat::ABBS, "Listing of directory Games:\n", "/ I\n/Games/ 1\n"},
      // The same list with CR LF and with LF alone indexes the same.
      {ListFormat::BBBS, "Directory: /a/ \nDirectory: /a/b/ \n", "/ I\n/a/ 1\n/a/b/ 17\n"},
      {ListFormat::BBBS, "Directory: /a/ \r\nDirectory: /a/b/ \r\n", "/ I\n/a/ 1\n/a/b/ 18\n"},
  };
  for (const auto& c : cases) {
    auto got = Build(c.list, c.f);
    got.resize(got.size() - 2);
    EXPECT_EQ(Summary(got), c.want) << c.list;
  }
}

TEST(BuildDirIndex, OffsetPointsAtTheHeadersFirstByte) {
  // The x line is far longer than the 81 characters the reader keeps of a line, and with its LF it
  // takes 9991 bytes. The header therefore has to be found at byte 9992, which counting only the
  // kept text would miss.
  std::string list = std::string(9990, 'x') + "\n";  // the next header straddles a block
  list += "Directory: /far/ \r\n";
  ListFixture fx(list);
  DirIndex index;
  BuildDirIndex(fx.list, ListFormat::BBBS, index);
  // The first record is the implied "/", so the header's own comes second.
  auto far = std::next(index.begin());
  ASSERT_EQ(far->Path, "/far/");
  EXPECT_EQ(list.substr(static_cast<std::size_t>(far->Offset - 1), 16), "Directory: /far/");
  EXPECT_TRUE(fx.list.file.is_open());
}

// The listener is told 0 first, then the offset of the first line that reaches the amount it
// answered, each time out of the list's size.
TEST(BuildDirIndex, TellsProgressWhenALineReachesTheAmountAnswered) {
  ListFixture fx(std::string(10, 'x') + "\n" + std::string(10, 'y') + "\n" + "Directory: /a/ \n");
  std::vector<std::pair<double, double>> told;
  DirIndex index;
  BuildDirIndex(fx.list, ListFormat::BBBS, index, [&](double done, double total) {
    told.emplace_back(done, total);
    return done + 12;  // the second line (offset 12) is due, the third (offset 23) is not
  });
  // The lines start at 1, 12 and 23, and the list has 11 + 11 + 16 = 38 bytes. The answer to 0 is
  // 12, which the second line reaches exactly; the answer to 12 is 24, which the third line at 23
  // does not.
  const std::vector<std::pair<double, double>> want{{0, 38}, {12, 38}};
  EXPECT_EQ(told, want);
  EXPECT_EQ(index.size(), 4u) << "/, /a/ and the two virtual directories";
}

// A large list's index is read on two threads: the same records, offsets and progress as on
// one, wherever the blocks of the second thread end.
TEST(BuildDirIndex, TheSameOnTwoThreads) {
  struct Sample {
    const char* name;
    ListFormat f;
  };
  for (const Sample& sample : {Sample{"BBBS.LST", ListFormat::BBBS},
                               Sample{"MBBS.LST", ListFormat::MBBS},
                               Sample{"ABBS.LST", ListFormat::ABBS},
                               Sample{"MAXIMUS.LST", ListFormat::Maximus}}) {
    SCOPED_TRACE(sample.name);
    FileSystem fs;
    // Each build takes a new ListFile, so no opened file or setting carries over from one to the
    // next. The progress told is returned with the records and so is part of the comparison.
    auto build = [&](std::int64_t threadFrom, std::size_t threadBlock) {
      ListFile list;
      list.fs = &fs;
      list.name = std::string(KESTROL_SAMPLES_DIR) + "/" + sample.name;
      list.threadFrom = threadFrom;
      list.threadBlock = threadBlock;
      std::vector<double> told;
      DirIndex index;
      BuildDirIndex(list, sample.f, index, [&](double done, double) {
        told.push_back(done);
        return done + 1000;
      });
      return std::pair(Records(index), told);
    };
    // No list reaches this size, so the whole pass stays on one thread and gives the result the
    // others are held to.
    const auto one = build(std::numeric_limits<std::int64_t>::max(), kReadThreadBlock);
    // More than "/" and the two virtual directories, so that a sample without headers cannot pass
    // by comparing nothing.
    ASSERT_GT(one.first.size(), 3u);
    // Blocks of 61 bytes put boundaries inside many lines, headers among them.
    for (std::size_t block : {std::size_t{61}, std::size_t{4096}, kReadThreadBlock}) {
      SCOPED_TRACE(block);
      EXPECT_EQ(build(0, block), one);
    }
  }
}

TEST(BuildDirIndex, AHeaderNamingAVirtualDirectoryIsListedWithIt) {
  ListFixture fx("Directory: /Your.Tagged.Files/x/ \r\nDirectory: /a/ \r\n");
  DirIndex index;
  BuildDirIndex(fx.list, ListFormat::BBBS, index);
  std::vector<std::string> listed;
  for (const DirRecord* r : testing::IndexListing(index, kYourTaggedPath))
    listed.push_back(r->Path.str());
  // The path is there twice: as the implied prefix of the header's x/, and as the virtual record
  // added at the end. A listing takes in both, in index order, with x/ between them.
  EXPECT_EQ(listed, (std::vector<std::string>{kYourTaggedPath, std::string(kYourTaggedPath) + "x/",
                                              kYourTaggedPath}));
  EXPECT_EQ(ListingsDiffer(index), "");
  EXPECT_EQ(index.Find(kYourTaggedPath), &*std::next(index.begin()))
      << "the header's record, not the virtual one";
}

// Random header sequences over small alphabets, so that paths repeat, nest, share prefixes,
// contain one another and come in odd shapes.
class PathMaker {
 public:
  // The seed alone decides the sequence, so a seed named in a failure gives the same paths again
  // with the same standard library.
  explicit PathMaker(unsigned seed) : rng_(seed) {}

  std::string Next() {
    switch (Pick(10)) {
      case 0:
        return Odd();
      case 1:
        return Long();
      default:
        return Tree();
    }
  }

  // Gives 0 to n - 1; n must be at least 1.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

 private:
  std::string Tree() {
    static const char* const names[] = {"a", "b", "c", "ab", "ba", "b c", "", "xc1"};
    std::string p = Pick(12) == 0 ? "" : "/";
    // Depth is 1 to 4 in three cases of four and 1 to 12 in the rest. The names are drawn in the
    // same way, two times in three from the first three, so that paths often repeat and nest. The
    // empty name gives a double slash.
    const int depth = 1 + Pick(Pick(4) == 0 ? 12 : 4);
    for (int d = 0; d < depth; ++d) p += std::string(names[Pick(Pick(3) == 0 ? 8 : 3)]) + "/";
    // At least one name and its "/" have been added by now, so there is a character to remove.
    if (Pick(10) == 0) p.pop_back();
    return p;
  }
  std::string Odd() {
    // The slash stands twice to come up in a third of the picks.
    static const char alphabet[] = "//ab c";
    std::string p;
    const int n = 1 + Pick(10);
    for (int i = 0; i < n; ++i) p += alphabet[Pick(6)];
    return p;
  }
  std::string Long() {
    std::string p = "/";
    // The last step starts from at most 77 characters and adds 2 to 21, so lengths run from 78 to
    // 98, on both sides of the 80 that are kept.
    while (p.size() < 78)
      p += std::string(1 + static_cast<std::size_t>(Pick(20)), 'a' + Pick(2)) + "/";
    return p;  // beyond 80: the cut leaves a path without its final "/"
  }
  std::mt19937 rng_;
};

TEST(BuildDirIndex, MatchesTheLiteralRuleOnRandomPaths) {
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    PathMaker make(seed);
    DirIndex index;
    DirIndexBuilder fast(index, ListFormat::BBBS);
    reference::Index slow;
    // Every 25th seed may make up to 100 headers, the others up to 25.
    const int headers = 1 + make.Pick(seed % 25 == 0 ? 100 : 25);
    std::vector<std::string> paths;
    for (int h = 0; h < headers; ++h) {
      // Repeat an earlier header now and then.
      std::string p =
          !paths.empty() && make.Pick(6) == 0
              ? paths[static_cast<std::size_t>(make.Pick(static_cast<int>(paths.size())))]
              : make.Next();
      paths.push_back(p);
      // Each header has its own offset, 301 for the fourth, so a record shows which of several
      // equal headers it was taken from.
      fast.AddPath(p, 100 * h + 1);
      slow.AddPath(p, 100 * h + 1);
    }
    fast.Finish();
    slow.Finish();
    const auto got = Records(index);
    const auto want = Normalized(slow.records);
    // Listings are compared only when the records agree; otherwise the records already show the
    // difference.
    const std::string listing = got == want ? ListingsDiffer(index) : "";
    if (got != want || !listing.empty()) {
      std::string seq;
      for (const auto& p : paths) seq += "\"" + p + "\"\n";
      ADD_FAILURE() << "seed " << seed << " " << listing << "\nheaders:\n"
                    << seq << "fast:\n"
                    << Describe(got) << "literal:\n"
                    << Describe(want);
      // Ends at the first seed that differs, so that one fault does not print hundreds of reports.
      return;
    }
  }
}

TEST(BuildDirIndex, MatchesTheLiteralRuleOnRandomHeaderLines) {
  const ListFormat formats[] = {ListFormat::BBBS, ListFormat::MBBS, ListFormat::Maximus,
                                ListFormat::ABBS};
  for (unsigned seed = 1; seed <= 1000; ++seed) {
    const ListFormat f = formats[seed % 4];
    // The multiplied seeds start at 7919, above the 1500 used in the test before, so the generator
    // is not started from the same values again.
    PathMaker make(seed * 7919);
    DirIndex index;
    DirIndexBuilder fast(index, f);
    reference::Index slow;
    const int lines = 1 + make.Pick(30);
    std::int64_t offset = 1;
    std::string all;
    for (int i = 0; i < lines; ++i) {
      std::string p = make.Next();
      std::string name = p;
      // These kinds put the slashes around the name themselves, so "/a/b/" is written as "a/b". A
      // lone "/" is its own first and last character and stays as it is.
      if (f != ListFormat::BBBS && name.size() >= 2 && name.front() == '/' && name.back() == '/')
        name = name.substr(1, name.size() - 2);
      std::string line;
      switch (f) {
        case ListFormat::BBBS:
          line = "Directory: " + p + (make.Pick(3) ? " " : "");
          break;
        case ListFormat::MBBS:
          // 5 to 12 blanks put the word at column 6 to 13, where it counts as a header. Of the
          // endings, three blanks are one too few to end the name.
          line = std::string(5 + static_cast<std::size_t>(make.Pick(8)), ' ') +
                 "Directory: " + name +
                 (make.Pick(3)   ? "    desc"
                  : make.Pick(2) ? "   "
                                 : "    ");
          break;
        case ListFormat::Maximus:
          line = "\xB3 #" + name + (make.Pick(3) ? "  desc" : "");
          break;
        default:
          line = "Listing of directory " + name + (make.Pick(3) ? ":" : "");
          break;
      }
      // One line in four is cut to 0 to 29 characters, which leaves broken header words, missing
      // names and empty lines.
      if (make.Pick(4) == 0) line = line.substr(0, static_cast<std::size_t>(make.Pick(30)));
      if (make.Pick(5) == 0) line = "FOO.ZIP  a file line";
      if (make.Pick(2)) line += '\r';
      // Comes after the CR is added, so a long line can lose its CR here.
      line = line.substr(0, 79);  // as the reader keeps it
      fast.AddLine(line, offset);
      slow.AddLine(line, offset, f);
      all += line + "\n";
      // The 1 is for the LF, so offset is again the 1-based first byte of the next line, as it
      // would be in a file holding the text in all.
      offset += static_cast<std::int64_t>(line.size()) + 1;
    }
    fast.Finish();
    slow.Finish();
    const auto got = Records(index);
    const auto want = Normalized(slow.records);
    const std::string listing = got == want ? ListingsDiffer(index) : "";
    if (got != want || !listing.empty()) {
      ADD_FAILURE() << "seed " << seed << " " << listing << "\nlines:\n"
                    << all << "fast:\n"
                    << Describe(got) << "literal:\n"
                    << Describe(want);
      return;
    }
  }
}

}  // namespace
}  // namespace kestrol
