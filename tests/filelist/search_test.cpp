#include "filelist/search.hpp"

#include <gtest/gtest.h>

#include <optional>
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
                       SearchProgress progress = {}, SearchKind kind = SearchKind::Text) {
    SearchOptions opt;
    opt.Text = text;
    opt.Kind = kind;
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

// A BBBS file line as the section reader yields it: the name in 12 columns, the date, size
// and downloads, the description from column 32 on.
std::string FileLineOf(std::string name, std::string_view description) {
  name.resize(12, ' ');
  return name + " 950101  900   300 " + std::string(description);
}

// The three kinds, smart case and the case toggle, and where each match stands.
TEST(SearchMatcher, EachKindMatchesItsPlacesAndSaysWhere) {
  const std::string line = FileLineOf("DOOM2.ZIP", "The sequel, Shareware 1.9");
  constexpr std::size_t kDesc = 31;  // the description's first byte
  using K = SearchKind;
  struct Case {
    K kind;
    const char* text;
    bool exact;
    std::optional<MatchSpan> span;
  };
  const Case cases[] = {
      {K::Text, "sequel", false, MatchSpan{kDesc + 4, 6}},
      {K::Text, "SEQUEL", false, MatchSpan{kDesc + 4, 6}},
      {K::Text, "Shareware", false, MatchSpan{kDesc + 12, 9}},  // a text knows no smart case
      {K::Text, "shareware", true, std::nullopt},               // Alt+C: case counts
      {K::Text, "Shareware", true, MatchSpan{kDesc + 12, 9}},
      {K::Text, "doom", false, MatchSpan{0, 4}},
      {K::Text, "950101", false, std::nullopt},      // the columns between are neither
      {K::Text, "dOOm?.*", false, MatchSpan{0, 9}},  // "*" or "?": the name as a wildcard
      {K::Wildcard, "DOOM2.ZIP", false, MatchSpan{0, 9}},
      {K::Wildcard, "doom2.zip", true, MatchSpan{0, 9}},  // names are DOS names
      {K::Wildcard, "DOOM", false, std::nullopt},
      {K::Wildcard, "sequel", false, std::nullopt},  // never the description
      {K::Regex, "seq.el", false, MatchSpan{kDesc + 4, 6}},
      {K::Regex, "SEQUEL", false, MatchSpan{kDesc + 4, 6}},  // capitals alone: any case
      {K::Regex, "Sequel", false, std::nullopt},             // small and capital: case counts
      {K::Regex, "Shareware", false, MatchSpan{kDesc + 12, 9}},
      {K::Regex, "\\Sequel", false, MatchSpan{kDesc + 4, 6}},  // \S is no capital letter
      {K::Regex, "sequel", true, MatchSpan{kDesc + 4, 6}},
      {K::Regex, "SEQUEL", true, std::nullopt},
      {K::Regex, "^DOOM\\d\\.ZIP$", false, MatchSpan{0, 9}},  // ^ and $: the name's ends
      {K::Regex, "^the", false, MatchSpan{kDesc, 3}},         // and the description's
      {K::Regex, "1\\.9$", false, MatchSpan{kDesc + 22, 3}},
      {K::Regex, "zip +950101", false, std::nullopt},
      {K::Regex, "[0-9]{6}", false, std::nullopt},
      {K::Regex, "(s|q)e", false, MatchSpan{kDesc + 4, 2}},
      {K::Regex, "(?i)sEQUEL", false, MatchSpan{kDesc + 4, 6}},  // its own case rule
      {K::Regex, "[JQ]?(?i)SEQUEL", true, MatchSpan{kDesc + 4, 6}},
  };
  for (const Case& c : cases) {
    const SearchMatcher m(SearchQuery{c.text, c.kind, c.exact}, ListFormat::BBBS);
    EXPECT_EQ(m.FindInFileLine(line), c.span) << c.text << (c.exact ? " (exact case)" : "");
    EXPECT_EQ(m.FileLine(line), c.span.has_value()) << c.text;
    EXPECT_EQ(m.Error(), "") << c.text;
  }
  // Every match of a line, from the end of the one before.
  const SearchMatcher e(SearchQuery{"e", SearchKind::Regex}, ListFormat::BBBS);
  std::vector<std::size_t> at;
  for (auto s = e.FindInFileLine(line); s; s = e.FindInFileLine(line, s->Offset + s->Length))
    at.push_back(s->Offset - kDesc);
  EXPECT_EQ(at, (std::vector<std::size_t>{2, 5, 8, 16, 20}));
}

// The pass asks the whole line first, and only the lines that hold a byte every match needs:
// whatever the expression, a file line matches exactly when its name alone or its description
// alone does, each asked as a line of its own.
TEST(SearchMatcher, ARegexMatchesAFileLineExactlyWhenItsNameOrItsDescriptionDoes) {
  const char* const patterns[] = {
      "ZIP",     "^D",      "P$",      "\\bsequel",      "[^ ]+\\.ZIP", "a|z",      "o{2}",
      "(?=e)q?", "x*",      "(?i)sHa", "e\\b",           "[jq]",        "\\d+",     "(?>e+)q",
      "e++",     "ZIP +9",  "^$",      "[]a]",           "[^]a]b",      "\\Qa$\\E", "(?<=l )S",
      "\\Ga",    "(*ANY)x", "\\w\\K.", "[[:upper:]]{4}", "\\Q[\\E^.",   "(?#[)^.",  "\\c[^.",
  };
  const std::string lines[] = {
      FileLineOf("DOOM2.ZIP", "The sequel, Shareware 1.9"),
      FileLineOf("AXE.ZIP", "a$b ]b qe  eeeq"),
      FileLineOf("JQ.ARJ", ""),
      "SHORT.ZIP",
      FileLineOf("LONGERNAME12.ZIP", "runs into the description"),
      FileLineOf("X.GIF", "ends with a CR\r"),
  };
  int matched = 0;
  int cases = 0;
  for (const char* pattern : patterns) {
    const SearchMatcher m(SearchQuery{pattern, SearchKind::Regex}, ListFormat::BBBS);
    ASSERT_EQ(m.Error(), "") << pattern;
    for (const std::string& line : lines) {
      const std::string_view name = std::string_view(line).substr(0, line.find(' '));
      const std::string_view desc = line.size() > 31 ? std::string_view(line).substr(31) : "";
      const bool expected = m.Continuation(name) || (line.size() > 31 && m.Continuation(desc));
      EXPECT_EQ(m.FileLine(line), expected) << pattern << " in \"" << line << "\"";
      matched += expected;
      ++cases;
    }
  }
  EXPECT_GT(matched, cases / 4) << "the table holds matches";
  EXPECT_LT(matched, cases * 3 / 4) << "and lines that do not match";
}

TEST(SearchMatcher, AMalformedExpressionMatchesNothingAndKeepsTheLibrarysMessage) {
  const SearchMatcher m(SearchQuery{"doom(2", SearchKind::Regex}, ListFormat::BBBS);
  EXPECT_EQ(m.Error(), "missing closing parenthesis");
  EXPECT_EQ(m.ErrorOffset(), 6u);
  EXPECT_FALSE(m.FileLine(FileLineOf("DOOM2.ZIP", "doom(2")));
  EXPECT_FALSE(m.Continuation("doom(2"));
  // Lists are not UTF-8, and an expression may not say they are.
  EXPECT_NE(SearchMatcher(SearchQuery{"(*UTF)a", SearchKind::Regex}, ListFormat::BBBS).Error(), "");
  // As a text, the same characters are only characters.
  EXPECT_TRUE(SearchMatcher(SearchQuery{"doom(2"}, ListFormat::BBBS).Continuation("doom(2"));
}

// An expression that backtracks without end gives up on the line and the pass goes on.
TEST(SearchMatcher, AnExpressionThatBacktracksWithoutEndCountsAsNoMatch) {
  const SearchMatcher m(SearchQuery{"(a+)+$", SearchKind::Regex}, ListFormat::BBBS);
  EXPECT_FALSE(m.Continuation(std::string(60, 'a') + "!"));
  EXPECT_TRUE(m.Continuation(std::string(60, 'a')));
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

// Where the match stands, in the line as the results show it.
TEST(SearchBoard, EachHitSaysWhereItsMatchStandsInItsLines) {
  Board b;
  auto spanOf = [](const SearchHit& h) {
    const std::string& line = h.SpanLine == 0 ? h.Line : h.Follow.at(h.SpanLine - 1);
    return line.substr(h.Span.Offset, h.Span.Length);
  };
  const SearchResults huge = b.Search("HUGE");
  ASSERT_EQ(huge.Hits.size(), 1u);
  EXPECT_EQ(huge.Hits[0].SpanLine, 0u);
  EXPECT_EQ(spanOf(huge.Hits[0]), "huge");
  const SearchResults marks = b.Search("bookmarks");
  ASSERT_EQ(marks.Hits.size(), 1u);
  EXPECT_EQ(marks.Hits[0].SpanLine, 1u);
  EXPECT_EQ(marks.Hits[0].Span, (MatchSpan{35, 9}));
  const SearchResults regex =
      b.Search("^dirsize\\.[a-z]+$|level$", kSearchHitCap, {}, SearchKind::Regex);
  ASSERT_EQ(regex.Hits.size(), 2u);
  EXPECT_EQ(spanOf(regex.Hits[0]), "DIRSIZE.ZIP");
  EXPECT_EQ(spanOf(regex.Hits[1]), "level");
  EXPECT_EQ(regex.Kind, SearchKind::Regex);
  // A CR within the line is not shown, and the span stands where the text is shown.
  Board cr(
      "Directory: /a/ \r\n\r\n S3\r\n S4\r\n"
      " LONG.ZIP     950101    1     1 one\rtwo and a longer description\r\n");
  const SearchResults longer = cr.Search("longer");
  ASSERT_EQ(longer.Hits.size(), 1u);
  EXPECT_EQ(spanOf(longer.Hits[0]), "longer");
}

TEST(SearchBoard, AMalformedExpressionSearchesNothing) {
  Board b;
  int calls = 0;
  const SearchResults r = b.Search(
      "view[", kSearchHitCap,
      [&](double, double) {
        ++calls;
        return true;
      },
      SearchKind::Regex);
  EXPECT_EQ(r.End, SearchEnd::Malformed);
  EXPECT_EQ(r.Error, "missing terminating ] for character class");
  EXPECT_TRUE(r.Hits.empty());
  EXPECT_EQ(calls, 0) << "no pass";
  EXPECT_EQ(b.Search("view[", kSearchHitCap).End, SearchEnd::Done) << "as a text it is one";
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
  EXPECT_GT(stopped.Reached, 0) << "how far it came, for the message";
  EXPECT_LT(stopped.Reached, 1);
  EXPECT_GT(stopped.Hits.size(), 0u);
  EXPECT_LT(stopped.Hits.size(), 20000u);
  EXPECT_EQ(calls, 2);
}

// Each way a search ends has its word for the results' view; a search that found something
// and read every directory has none.
TEST(SearchBoard, TheEndOfASearchIsSaidForTheResults) {
  Board b;
  EXPECT_EQ(SearchEndMessage(b.Search("quake")), "No file matches \"quake\"");
  EXPECT_EQ(SearchEndMessage(b.Search("doom")), "");
  EXPECT_EQ(SearchEndMessage(b.Search("e", 2)), "Stopped at 2 hits: narrow the search");
  EXPECT_EQ(SearchEndMessage(b.Search("(", kSearchHitCap, {}, SearchKind::Regex)),
            "missing closing parenthesis");
  SearchResults stopped;
  stopped.End = SearchEnd::Stopped;
  stopped.Reached = 0.379;
  stopped.Hits.resize(12);
  EXPECT_EQ(SearchEndMessage(stopped), "Stopped by Esc at 37%: 12 hits");
  // Esc before the pass read anything, through the pass itself.
  const SearchResults early = b.Search("doom", kSearchHitCap, [](double, double) { return false; });
  EXPECT_EQ(SearchEndMessage(early), "Stopped by Esc at 0%: 0 hits");
}

}  // namespace
}  // namespace kestrol
