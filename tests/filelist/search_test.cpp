#include "filelist/search.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filelist/dir_index.hpp"
#include "filelist/filespec.hpp"
#include "model/view.hpp"
#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

// Two BBBS areas; the file lines one column in, continuation lines under two of them.
constexpr char kBoard[] =
    "Directory: /utils/ \r\n\r\n"
    " File name     Date    kB  Dlds File description\r\n"
    " ------------ ------ ----- ---- --------------------\r\n"
    " TXTVIEW3.ZIP 960312  180    57 Text viewer for huge files\r\n"
    "                                and bookmarks. Handles 16 MB.\r\n"
    " DIRSIZE.ZIP  951102   23    12 Shows the size of every tree\r\n"
    "\r\n"
    "Directory: /games/ \r\n\r\n"
    " File name     Date    kB  Dlds File description\r\n"
    " ------------ ------ ----- ---- --------------------\r\n"
    " DOOM2.ZIP    950101  900   300 The sequel, shareware\r\n"
    " VIEWER.GIF   950101    9     3 A picture\r\n"
    "                                of a doom level\r\n"
    "Total 2 files\r\n";

class Board {
 public:
  explicit Board(std::string content = kBoard) {
    list_.fs = &fs_;
    list_.name = dir_.Write("LIST.TXT", content);
    BuildDirIndex(list_, ListFormat::BBBS, index_);
  }

  SearchResults Search(std::string_view text, std::size_t cap = kSearchHitCap,
                       SearchProgress progress = {}) {
    SearchOptions opt;
    opt.Text = text;
    opt.Format = ListFormat::BBBS;
    opt.Cap = cap;
    opt.Progress = std::move(progress);
    return SearchBoard(list_, index_, opt);
  }

  // Each hit as "directory first word".
  std::vector<std::string> Found(std::string_view text) {
    std::vector<std::string> out;
    for (const SearchHit& h : Search(text).Hits)
      out.push_back(h.Dir.str() + " " + h.Line.substr(0, h.Line.find(' ')));
    return out;
  }

  DirIndex& index() { return index_; }

 private:
  testing::TempDir dir_;
  FileSystem fs_;
  ListFile list_;
  DirIndex index_;
};

using Names = std::vector<std::string>;

TEST(SearchBoard, MatchesNameDescriptionAndContinuationLinesInAnyCase) {
  Board b;
  struct Case {
    const char* text;
    Names hits;
  };
  const Case cases[] = {
      {"dirsize", {"/utils/ DIRSIZE.ZIP"}},                      // the name, lower case
      {"Huge FILES", {"/utils/ TXTVIEW3.ZIP"}},                  // the description
      {"BOOKMARKS", {"/utils/ TXTVIEW3.ZIP"}},                   // a continuation line
      {"doom", {"/games/ DOOM2.ZIP", "/games/ VIEWER.GIF"}},     // name, continuation
      {"view", {"/utils/ TXTVIEW3.ZIP", "/games/ VIEWER.GIF"}},  // areas in index order
      {"DOOM*", {"/games/ DOOM2.ZIP"}},                          // a wildcard: names only
      {"*.GIF", {"/games/ VIEWER.GIF"}},
      {"*.zip", {"/utils/ TXTVIEW3.ZIP", "/utils/ DIRSIZE.ZIP", "/games/ DOOM2.ZIP"}},
      {"DOOM?", {"/games/ DOOM2.ZIP"}},  // "?" is one position of the name, any extension
      {"DOO?", {}},                      // and no more than one
      {"*TREE*", {}},                    // a wildcard never looks at the description
      {"960312", {}},                    // the date column is neither name nor description
      {"quake", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(b.Found(c.text), c.hits) << c.text;
}

// The matcher looks for the text 16 bytes at a time: wherever the text stands in a line, at a
// block's edge or at the line's end, in any case, it is found exactly where the plain search
// of the text in capitals finds it. Bytes that differ from a letter only in bit 5 ('@' and
// '`', '[' and '{', 0xC1 and 0xE1) are not that letter.
TEST(SearchMatcher, FindsTheTextWhereverItStandsAndNothingElse) {
  auto upper = [](std::string t) {
    for (char& c : t)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return t;
  };
  const std::string texts[] = {"a", "Zx", "doom", "@[", "`{", "\301B", "tool kit", " kit",
                               "xxxxxxxxxxxxxxxxy",
                               // The scan looks first for the rarest byte, here far into the text.
                               "eeeeeeeeeeeeeeeeeeq", "tea quiz"};
  const std::string fillers[] = {"-", "xa", "@`[{\xC1\xE1 ", "DoOm tOOL KI", "eqQz"};
  int found = 0;
  for (const std::string& text : texts) {
    const SearchMatcher m(text, ListFormat::BBBS);
    for (const std::string& fill : fillers) {
      for (std::size_t len = 0; len <= 80; ++len) {
        std::string line;
        while (line.size() < len) line += fill;
        line.resize(len);
        for (std::size_t at = 0; at <= len; at += 5) {
          std::string with = line;
          if (at + text.size() <= len) {
            // In another case than typed where it is a letter.
            std::string placed = text;
            for (char& c : placed) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
            with.replace(at, text.size(), placed);
          }
          const bool expected = upper(with).find(upper(text)) != std::string::npos;
          ASSERT_EQ(m.Continuation(with), expected) << "\"" << text << "\" in \"" << with << "\"";
          found += expected;
        }
      }
    }
  }
  EXPECT_GT(found, 1000) << "the table places the texts often enough";
}

// A wildcard names a file line exactly when MatchFileSpec takes the line's first word.
TEST(SearchMatcher, AWildcardMatchesTheNamesMatchFileSpecTakes) {
  const char* const patterns[] = {"*",     "*.*",     "*.",  "A*",    "A*B",     "*B.ZIP",
                                  "*OO*",  "*oo*.z*", "**",  "A*B*C", "A?C.ZIP", "AB?",
                                  "*.zip", "*.HTM",   "F?O", "?",     "*.?",     "LONGFILE*"};
  const char* const names[] = {"FOO.ZIP", "foo.Zip", "AC.ZIP",     "ABC.ZIP",          "AB",
                               "ABCD",    "README",  "README.TXT", "LONGFILENAME.ZIP", "FILE.HTML",
                               "A.B.C",   "XBOOX",   ".ZIP",       "\x81\x82.ZIP",     "AXBXC"};
  for (const char* pattern : patterns) {
    const SearchMatcher m(pattern, ListFormat::BBBS);
    for (const char* name : names) {
      const std::string line = std::string(name) + " 960312  180    57 A file";
      EXPECT_EQ(m.FileLine(line), MatchFileSpec(pattern, name) == 0) << pattern << " " << name;
    }
  }
}

TEST(SearchBoard, AHitKeepsItsLinesAsTheListingShowsThem) {
  Board b;
  const SearchResults r = b.Search("bookmarks");
  ASSERT_EQ(r.Hits.size(), 1u);
  EXPECT_EQ(r.End, SearchEnd::Done);
  EXPECT_EQ(r.Text, "bookmarks");
  EXPECT_EQ(r.Hits[0].Dir, "/utils/");
  EXPECT_EQ(r.Hits[0].Line, "TXTVIEW3.ZIP 960312  180    57 Text viewer for huge files");
  EXPECT_EQ(r.Hits[0].Follow,
            (Names{"                               and bookmarks. Handles 16 MB."}));
  // A CR inside a line, short or long, is not kept, as a listing shows none.
  Board cr(
      "Directory: /a/ \r\n\r\n S3\r\n S4\r\n"
      " A\rB.ZIP\r\n"
      " LONG.ZIP     950101    1     1 one\rtwo and a longer description\r\n");
  const SearchResults crs = cr.Search("zip");
  ASSERT_EQ(crs.Hits.size(), 2u);
  EXPECT_EQ(crs.Hits[0].Line, "AB.ZIP");
  EXPECT_EQ(crs.Hits[1].Line, "LONG.ZIP     950101    1     1 onetwo and a longer description");
  // The file line after it keeps no continuation lines of the one before.
  const SearchResults both = b.Search("zip");
  ASSERT_GE(both.Hits.size(), 2u);
  EXPECT_TRUE(both.Hits[1].Follow.empty());
}

TEST(SearchBoard, TheProgramsOwnDirectoriesAndContinuationsWithoutAFileAreNotSearched) {
  // A continuation line before the section's first file line belongs to no file.
  Board b(
      "Directory: /a/ \r\n\r\n S3\r\n S4\r\n"
      "                                orphan words\r\n"
      " ONE.ZIP      950101    1     1 One\r\n");
  b.index().Append(kSearchResultsPath, 0, false);
  EXPECT_EQ(b.Found("orphan"), Names{});
  // Read from offset 0, a virtual directory would give the list's first lines as a section.
  EXPECT_EQ(b.Found("S3"), Names{});
  EXPECT_EQ(b.Found("one"), Names{"/a/ ONE.ZIP"});
}

TEST(SearchBoard, TheCapEndsThePassAndSaysSo) {
  Board b;
  const SearchResults capped = b.Search("e", 2);
  EXPECT_EQ(capped.End, SearchEnd::Capped);
  ASSERT_EQ(capped.Hits.size(), 2u);
  EXPECT_EQ(capped.Hits[1].Line.substr(0, 11), "DIRSIZE.ZIP");
  // Exactly as many hits as the cap is no capping.
  const SearchResults exact = b.Search("doom", 2);
  EXPECT_EQ(exact.End, SearchEnd::Done);
  EXPECT_EQ(exact.Hits.size(), 2u);
}

TEST(SearchBoard, ProgressRisesToTheSizeAndAFalseAnswerStopsWithTheHitsSoFar) {
  // Enough lines that the pass tells its progress within a section.
  std::string big = "Directory: /big/ \r\n\r\n S3\r\n S4\r\n";
  for (int i = 0; i < 20000; ++i)
    big += " F" + std::to_string(100000 + i) + ".ZIP   950101    1     1 match\r\n";
  Board b(big);
  std::vector<double> told;
  double size = 0;
  const SearchResults all = b.Search("match", kSearchHitCap, [&](double done, double total) {
    told.push_back(done);
    size = total;
    return true;
  });
  EXPECT_EQ(all.End, SearchEnd::Capped);
  ASSERT_GE(told.size(), 3u);
  EXPECT_EQ(told.front(), 0);
  for (std::size_t i = 1; i < told.size(); ++i) EXPECT_GE(told[i], told[i - 1]);
  EXPECT_GT(told[1], 0);
  EXPECT_LT(told[1], size);

  int calls = 0;
  const SearchResults stopped = b.Search("match", 100000, [&](double, double) {
    return ++calls < 2;  // the start, then Esc at the first telling within the section
  });
  EXPECT_EQ(stopped.End, SearchEnd::Stopped);
  EXPECT_GT(stopped.Hits.size(), 0u);
  EXPECT_LT(stopped.Hits.size(), 20000u);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace kestrol
