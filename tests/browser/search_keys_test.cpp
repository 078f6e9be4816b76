// The search of the whole board through the browser and the main loop, on a real BBBS list
// read by the real loader: the box, the pass, /Search.Results/, visits and tags from there.
#include <gtest/gtest.h>

#include <sstream>

#include "app/program.hpp"
#include "browser/browser_harness.hpp"
#include "browser/list_view.hpp"
#include "browser/views.hpp"
#include "filelist/dir_index.hpp"
#include "support/scratch.hpp"

namespace kestrol {
namespace {

using testing::BarPosition;
using testing::Counter;
using testing::kGeometry;
using testing::ListText;
using testing::RowText;
using testing::RowTrimmed;
using Loads = std::vector<std::string>;

const std::string kResults = kSearchResultsPath;

std::string Header(const std::string& path) {
  return "Directory: " + path + " \r\n\r\n File name     Date    kB  Dlds File description\r\n" +
         " ------------ ------ ----- ---- ---------------------\r\n";
}

// /a/ and /b/ hold "doom" in a name, a description, a continuation line, and one file line
// that both of them list word for word.
std::string Board() {
  return Header("/a/") +
         " DOOM1.ZIP    960312   10     1 The first episode\r\n"
         " OTHER.ZIP    960312   20     1 Nothing to see\r\n"
         " SAME.ZIP     960312   30     1 A doom line in two areas\r\n" +
         Header("/b/") +
         " B1.ZIP       960312   40     1 A level pack\r\n"
         "                                for doom two\r\n"
         " SAME.ZIP     960312   30     1 A doom line in two areas\r\n";
}

struct SearchHarness : testing::BrowserHarness {
  explicit SearchHarness(const std::string& list = Board()) {
    session.Format = ListFormat::BBBS;
    session.WorkDir = session.DataDir = dir.path();
    session.List.fs = &fs;
    session.List.name = dir.Write("LIST.TXT", list);
    BuildDirIndex(session.List, ListFormat::BBBS, session.Dirs);
    loader = LoadListing;
  }
  void Search(const std::string& text) {
    Press('/');
    Text(text);
    Press(key::Enter);
  }
  std::string PathLine(int step) const { return RowTrimmed(Before(step), kGeometry.PathRow()); }
  std::vector<std::string> AddLines() const {
    std::istringstream script(testing::FileBytes(dir / "Script.CMD"));
    std::vector<std::string> adds;
    for (std::string line; std::getline(script, line);)
      if (line.starts_with("send \"add ")) adds.push_back(line.substr(10, line.find(' ', 10) - 10));
    return adds;
  }
  testing::ScratchDir dir;
};

TEST(SearchKeys, TheResultsListEachHitEnterShowsItsAreaAndEscComesBack) {
  SearchHarness h;
  h.Search("doom");
  const int results = h.Press(key::Down);
  const int onDoom1 = h.Press(key::Down);
  h.Press(key::Down);
  const int onB1 = h.Press(key::Enter);
  const int inB = h.Press(key::Esc);
  const int back = h.Press(key::Esc);
  h.Run();
  EXPECT_EQ(h.loads, (Loads{"/", kResults, "/b/", kResults, "/"}));
  const CellGrid& r = h.Before(results);
  EXPECT_EQ(ListText(r, 1, 2), "..");
  EXPECT_EQ(ListText(r, 2, 9), "DOOM1.ZIP");
  EXPECT_EQ(ListText(r, 3, 8), "SAME.ZIP");
  EXPECT_EQ(ListText(r, 4, 6), "B1.ZIP");
  EXPECT_EQ(RowTrimmed(r, kGeometry.ScreenRow(5)), "                               for doom two");
  EXPECT_EQ(ListText(r, 6, 8), "SAME.ZIP");
  EXPECT_EQ(RowTrimmed(r, kGeometry.ScreenRow(7)), "");
  EXPECT_EQ(Counter(r), "1:6");
  // The path line names the area of the hit under the bar, or what was searched.
  EXPECT_NE(h.PathLine(results).find("BBS.TXT: /Search.Results/ for \"doom\""), std::string::npos)
      << h.PathLine(results);
  EXPECT_NE(h.PathLine(onDoom1).find("/Search.Results/ in /a/"), std::string::npos);
  EXPECT_NE(h.PathLine(onB1).find("/Search.Results/ in /b/"), std::string::npos);
  // Enter: the area, the bar on the hit's file line.
  EXPECT_EQ(BarPosition(h.Before(inB)), 2);
  EXPECT_EQ(ListText(h.Before(inB), 2, 6), "B1.ZIP");
  EXPECT_NE(h.PathLine(inB).find("BBS.TXT: /b/*"), std::string::npos);
  // Esc: the results again, the bar where it was.
  EXPECT_EQ(BarPosition(h.Before(back)), 4);
  EXPECT_EQ(Counter(h.Before(back)), "4:6");
  // Esc once more climbs to the root, onto the results' own line after the program's two.
  const CellGrid& root = h.Final();
  EXPECT_EQ(ListText(root, 3, 17), "Your.Tagged.Files");
  EXPECT_EQ(ListText(root, 4, 16), "Old.Tagged.Files");
  EXPECT_EQ(ListText(root, 5, 14), "Search.Results");
  EXPECT_EQ(BarPosition(root), 5);
  EXPECT_FALSE(h.session.Nav.Visit);
}

TEST(SearchKeys, TagsInTheResultsKeepEachHitsDirectoryForTheScript) {
  SearchHarness h;
  h.session.Settings.UpdateTaggedLst = false;  // no marks from TAGGED.LST after the save
  h.Search("doom");
  h.Press(key::Down);
  h.Press(key::Space);  // DOOM1.ZIP in /a/; the bar moves on to SAME.ZIP of /a/
  h.Press(key::Down);   // B1.ZIP
  h.Press(key::Down);   // SAME.ZIP of /b/, past the continuation line
  h.Press(key::Space);
  h.Press(key::Up);
  h.Press(key::Space);  // B1.ZIP and its continuation line
  h.Press(key::Home);
  h.Repeat(key::Down, 2);
  h.Press(key::Space);  // SAME.ZIP of /a/ as well: its own record
  h.Press(key::Up);
  h.Press(key::Space);  // and untagged again: the record of /a/ goes, that of /b/ stays
  h.Press(key::F2);
  h.Press(key::Esc);  // closes the save box
  const int rebuilt = h.Press(key::Home);
  h.Repeat(key::Down, 3);
  h.Press(key::Enter);  // B1.ZIP: into /b/
  const int inB = h.Press(key::Tab);
  const int tagged = h.Press(key::Tab);
  h.Run();
  EXPECT_EQ(h.AddLines(), (std::vector<std::string>{"/a/DOOM1.ZIP", "/b/SAME.ZIP", "/b/B1.ZIP"}));
  EXPECT_EQ(h.session.TaggedCount, 3u);
  EXPECT_EQ(h.session.TaggedBytes, (10 + 30 + 40) * 1024);
  // Rebuilt after the save, every hit shows as its line is tagged; so does the area.
  // Column 20, past every match: a match shows in its own colours.
  auto colour = [](const CellGrid& g, int p) { return g.Attr(20, kGeometry.ScreenRow(p)) & 0x0F; };
  const CellGrid& r = h.Before(rebuilt);
  for (int p : {2, 5, 6}) EXPECT_EQ(colour(r, p), color::Tagged) << "results, position " << p;
  EXPECT_EQ(colour(r, 3), color::Normal) << "SAME.ZIP of /a/ untagged: /b/'s is another file";
  EXPECT_EQ(BarPosition(r), 4) << "the save kept the bar on its line";
  EXPECT_EQ(colour(r, 4), color::Tagged ^ (kBarXor & 0x0F)) << "under the bar";
  EXPECT_EQ(ListText(h.Before(inB), 4, 8), "SAME.ZIP");
  EXPECT_EQ(colour(h.Before(inB), 4), color::Tagged) << "SAME.ZIP in /b/";
  // The Tab view lists them in the order of tagging.
  const CellGrid& t = h.Before(tagged);
  EXPECT_EQ(ListText(t, 2, 9), "DOOM1.ZIP");
  EXPECT_EQ(ListText(t, 3, 8), "SAME.ZIP");
  EXPECT_EQ(ListText(t, 4, 6), "B1.ZIP");
}

// Alt+M: the results show the continuation lines of their hits, or none; F5 and Esc come back.
TEST(SearchKeys, MultiLineAppliesToTheResults) {
  SearchHarness h;
  h.Search("doom");
  const int with = h.Press(key::AltM);
  const int without = h.Press(key::F5);
  h.Press(key::Esc);
  const int again = h.Press(key::AltM);
  h.Run();
  EXPECT_EQ(Counter(h.Before(with)), "1:6");
  EXPECT_EQ(Counter(h.Before(without)), "1:5");
  EXPECT_EQ(ListText(h.Before(without), 5, 8), "SAME.ZIP");
  EXPECT_EQ(Counter(h.Before(again)), "1:5") << "the tree left for the results";
  EXPECT_EQ(h.loads, (Loads{"/", kResults, kResults, kResults, kResults}));
}

TEST(SearchKeys, AnEmptyTextOrEscChangesNothing) {
  const std::vector<std::vector<Key>> ways = {
      {key::Slash, key::Esc},
      {key::Slash, key::Enter},
      {key::AltS, Key::Char('x'), key::Backspace, key::Enter},
      {key::Slash, Key::Char('a'), key::Esc},
  };
  for (const auto& keys : ways) {
    SearchHarness h;
    h.Press(key::Down);
    int before = -1;
    for (Key k : keys) {
      const int step = h.Press(k);
      if (before < 0) before = step;
    }
    const int after = h.Press('x');
    h.Run();
    EXPECT_EQ(h.loads, Loads{"/"});
    EXPECT_FALSE(h.session.Search);
    EXPECT_TRUE(h.Before(before) == h.Before(after)) << "the screen as it was, the bar on b";
    for (const DirRecord& r : h.session.Dirs)
      EXPECT_NE(r.Path, kResults) << "no results at the root";
  }
}

TEST(SearchKeys, TheBoxTakesFortyCharactersAndBlanks) {
  SearchHarness h;
  h.Press(key::AltS);
  const int empty = h.Press(' ');
  h.Text("two" + std::string(40, 'x'));
  const int full = h.Press(key::Enter);
  h.Run();
  const BoxPlace box = kGeometry.SearchBox();
  const CellGrid& e = h.Before(empty);
  EXPECT_EQ(RowText(e, box.top, box.left + 2, box.left + 11), "\xB4 Search \xC3");
  EXPECT_EQ(RowText(e, box.top + 2, box.left + 5, box.left + 25), "Search all areas for:");
  EXPECT_EQ(RowText(e, box.top + 4, box.left + 5, box.left + 44), std::string(40, '\xB0'));
  EXPECT_EQ(h.console.cursors.at(h.console.frames.size() - 1).visible, false);
  EXPECT_EQ(RowText(h.Before(full), box.top + 4, box.left + 5, box.left + 44),
            " two" + std::string(36, 'x'));
  ASSERT_TRUE(h.session.Search);
  EXPECT_EQ(h.session.Search->Text, " two" + std::string(36, 'x'));
}

std::string TotalsRow(const CellGrid& g) {
  return RowTrimmed(g, kGeometry.TotalsRow());
}

// Results: ".." 1, DOOM1.ZIP 2, SAME.ZIP of /a/ 3, B1.ZIP 4 and its continuation 5, SAME.ZIP
// of /b/ 6.
TEST(SearchKeys, NAndNStepThroughTheResultsWithoutSearchingAgainAndSayWhereTheyGoRound) {
  SearchHarness h;
  const int before = h.Press('n');
  const int said = h.Press(key::Down);
  h.Search("doom");
  std::vector<int> steps;
  for (Key k : {key::SmallN, key::SmallN, key::F7, key::SmallN, key::SmallN, key::SmallN,
                key::CapitalN, key::CapitalN, key::ShiftF7, key::Home})
    steps.push_back(h.Press(k));
  h.Run();
  EXPECT_NE(TotalsRow(h.Before(said)).find("No search yet: / searches all areas"),
            std::string::npos)
      << TotalsRow(h.Before(said));
  EXPECT_EQ(TotalsRow(h.Before(before)), TotalsRow(h.Before(said + 1))) << "gone at the next key";
  EXPECT_EQ(h.loads, (Loads{"/", kResults})) << "one search only";
  // Each step's result shows before the next key.
  const std::vector<int> bars = {2, 3, 4, 6, 6, 2, 2, 6, 4};
  for (std::size_t i = 0; i < bars.size(); ++i)
    EXPECT_EQ(BarPosition(h.Before(steps[i + 1])), bars[i]) << "after step " << i;
  EXPECT_NE(TotalsRow(h.Before(steps[5])).find("Last hit; n goes to the first"), std::string::npos)
      << TotalsRow(h.Before(steps[5]));
  EXPECT_NE(TotalsRow(h.Before(steps[7])).find("First hit; N goes to the last"), std::string::npos);
  EXPECT_EQ(TotalsRow(h.Before(steps[6])).find("Last hit"), std::string::npos);
}

TEST(SearchKeys, NInAnAreaOpenedFromAHitGoesOnInItThenOpensTheNextAreaEscBackOnThatHit) {
  SearchHarness h;
  h.Search("doom");
  h.Press(key::Down);
  h.Press(key::Enter);  // DOOM1.ZIP in /a/
  const int sameA = h.Press('n');
  const int inB = h.Press('n');
  const int back = h.Press(key::Esc);
  const int none = h.Press(key::Esc);  // to the root
  h.Search("nowhere");
  const int noHit = h.Press('n');
  h.Run();
  EXPECT_EQ(h.loads, (Loads{"/", kResults, "/a/", "/b/", kResults, "/", kResults}));
  EXPECT_EQ(BarPosition(h.Before(sameA)), 2) << "DOOM1.ZIP";
  EXPECT_EQ(BarPosition(h.Before(inB)), 4);
  EXPECT_EQ(ListText(h.Before(inB), 4, 8), "SAME.ZIP") << "in /a/ still";
  EXPECT_NE(h.PathLine(back).find("BBS.TXT: /b/*"), std::string::npos) << h.PathLine(back);
  EXPECT_EQ(ListText(h.Before(back), BarPosition(h.Before(back)), 6), "B1.ZIP");
  EXPECT_EQ(BarPosition(h.Before(none)), 4) << "the results on B1.ZIP, the hit last opened";
  EXPECT_NE(TotalsRow(h.Before(noHit + 1)).find("No file matches \"nowhere\""), std::string::npos)
      << TotalsRow(h.Before(noHit + 1));
}

// As the text is typed the bar goes to the first line at or after it that matches, round the
// list's end; Esc puts it back, Enter searches the board.
TEST(SearchKeys, AsItIsTypedTheBarGoesToTheFirstMatchEscPutsItBack) {
  SearchHarness h;
  h.Search("doom");
  h.Press(key::Home);
  h.Press('/');
  const int b = h.Press('B');
  const int b1 = h.Press('1');
  h.Press(key::Backspace);
  const int none = h.Press(key::Backspace);  // empty again
  const int z = h.Press('q');                // nothing matches "q"
  h.Press(key::Esc);
  h.Press(key::End);  // on SAME.ZIP of /b/
  h.Press('/');
  h.Text("lev");
  const int esc = h.Press(key::Esc);
  const int back = h.Press('/');
  h.Press('e');
  const int p = h.Press('p');
  h.Press('i');
  const int enter = h.Press(key::Enter);
  const int searched = h.Press(key::Home);
  h.Run();
  EXPECT_EQ(BarPosition(h.Before(b1)), 4) << "B1.ZIP for \"B\"";
  EXPECT_TRUE(Counter(h.Before(b1)).starts_with("4:")) << Counter(h.Before(b1));
  EXPECT_EQ(h.Before(b1).Attr(1, kGeometry.ScreenRow(4)), 0x30 ^ kBarXor) << "its B shown";
  EXPECT_EQ(h.Before(b1).Attr(2, kGeometry.ScreenRow(4)), color::Normal ^ kBarXor);
  EXPECT_EQ(BarPosition(h.Before(none)), 4) << "B1.ZIP for \"B1\"";
  EXPECT_EQ(BarPosition(h.Before(z)), 1) << "no text: where it was";
  EXPECT_EQ(BarPosition(h.Before(z + 1)), 1) << "no match: where it was";
  EXPECT_EQ(BarPosition(h.Before(esc)), 4) << "\"lev\" round the end to B1.ZIP";
  EXPECT_EQ(BarPosition(h.Before(back)), 6) << "Esc: back on SAME.ZIP";
  EXPECT_EQ(BarPosition(h.Before(p)), 6) << "SAME.ZIP for \"e\"";
  EXPECT_EQ(BarPosition(h.Before(enter)), 2) << "DOOM1.ZIP, round the end";
  EXPECT_EQ(h.loads, (Loads{"/", kResults, kResults}));
  EXPECT_EQ(Counter(h.Before(searched)), "1:2") << "Enter searched the board for \"epi\"";
  EXPECT_EQ(BarPosition(h.Before(b)), 1) << "before the first letter";
}

// The match stands in black on cyan in the results and in an area opened from a hit, the rest
// of the line in its own colour; a directory not opened from a hit shows none.
TEST(SearchKeys, TheMatchIsShownInTheResultsAndInAnAreaOpenedFromAHit) {
  SearchHarness h;
  h.Search("doom");
  const int results = h.Press(key::Down);
  h.Press(key::Enter);  // /a/ on DOOM1.ZIP
  const int inA = h.Press(key::Down);
  h.Press(key::Backspace);
  h.Press(key::Down);
  h.Press(key::Enter);  // a directory entered from the root
  h.Run();
  constexpr std::uint8_t kMatch = 0x30;
  auto attrs = [](const CellGrid& g, int p, int from, int to) {
    std::vector<int> out;
    for (int c = from; c <= to; ++c) out.push_back(g.Attr(c, kGeometry.ScreenRow(p)));
    return out;
  };
  const std::vector<int> match(4, kMatch);
  const CellGrid& r = h.Before(results);
  EXPECT_EQ(attrs(r, 2, 1, 4), match) << "DOOM1.ZIP's name";
  EXPECT_EQ(r.Attr(5, kGeometry.ScreenRow(2)), color::Normal);
  EXPECT_EQ(attrs(r, 3, 34, 37), match) << "SAME.ZIP's description";
  EXPECT_EQ(r.Attr(33, kGeometry.ScreenRow(3)), color::Normal);
  EXPECT_EQ(RowText(r, kGeometry.ScreenRow(5), 36, 39), "doom");
  EXPECT_EQ(attrs(r, 5, 36, 39), match) << "B1.ZIP's continuation";
  const CellGrid& a = h.Before(inA);
  EXPECT_EQ(attrs(a, 2, 1, 4), std::vector<int>(4, kMatch ^ kBarXor)) << "under the bar";
  EXPECT_EQ(a.Attr(1, kGeometry.ScreenRow(3)), color::Normal) << "OTHER.ZIP";
  EXPECT_EQ(attrs(a, 4, 34, 37), match);
  const CellGrid& plain = h.Final();
  ASSERT_EQ(RowText(plain, kGeometry.ScreenRow(4), 34, 37), "doom") << ListText(plain, 4, 40);
  EXPECT_EQ(plain.Attr(34, kGeometry.ScreenRow(4)), color::Normal);
}

TEST(SearchKeys, TheBoxsKindAndCaseReachThePassAndEachTextIsRemembered) {
  SearchHarness h;
  h.dir.Write("SEARCHES.TXT", "older\r\n");
  h.Press('/');
  h.Press(key::Tab);
  h.Press(key::Tab);  // a regular expression
  h.Text("^(DOOM|B)1");
  h.Press(key::Enter);
  const int regex = h.Press(key::Down);
  h.Press('/');
  h.Press(key::Up);  // the newest text, in the kind searched last
  const int recalled = h.Press(key::Esc);
  h.Press('/');
  h.Press(key::Alt('C'));  // case counts: "same" names no SAME.ZIP
  h.Text("same");
  h.Press(key::Enter);
  const int none = h.Press(key::Home);
  h.Run();
  ASSERT_TRUE(h.session.Search);
  EXPECT_EQ(h.loads, (Loads{"/", kResults, kResults}));
  EXPECT_EQ(Counter(h.Before(regex)), "1:4") << "DOOM1.ZIP and B1.ZIP with its continuation";
  EXPECT_EQ(ListText(h.Before(regex), 2, 9), "DOOM1.ZIP");
  const BoxPlace box = kGeometry.SearchBox();
  EXPECT_EQ(RowText(h.Before(recalled), box.top + 4, box.left + 5, box.left + 14), "^(DOOM|B)1");
  EXPECT_EQ(h.session.Search->Kind, SearchKind::Regex);
  EXPECT_TRUE(h.session.Search->ExactCase);
  EXPECT_EQ(testing::FileBytes(h.dir / "SEARCHES.TXT"), "older\r\n^(DOOM|B)1\r\nsame\r\n");
  // No hit: the path line says so while the bar is on "..".
  EXPECT_NE(h.PathLine(none).find("/Search.Results/ No file matches \"same\""), std::string::npos)
      << h.PathLine(none);
}

TEST(SearchKeys, AHistoryThatCannotBeWrittenIsOneWordOnTheResults) {
  SearchHarness h;
  h.session.DataDir = h.dir.path() + "gone/";
  h.Search("doom");
  const int shown = h.Press(key::Down);
  const int onHit = h.Press(key::Up);
  h.Run();
  EXPECT_EQ(Counter(h.Before(shown)), "1:6") << "the search itself is whole";
  EXPECT_NE(h.PathLine(shown).find("/Search.Results/ history not saved"), std::string::npos)
      << h.PathLine(shown);
  EXPECT_NE(h.PathLine(onHit).find("in /a/"), std::string::npos);
}

TEST(SearchKeys, EscDuringThePassKeepsWhatItFound) {
  SearchHarness h;
  h.Search("doom");
  h.Press(key::Esc);  // waiting when the pass looks at the keyboard first
  const int shown = h.Press(key::Down);
  h.Run();
  ASSERT_TRUE(h.session.Search);
  EXPECT_EQ(h.session.Search->End, SearchEnd::Stopped);
  EXPECT_TRUE(h.session.Search->Hits.empty());
  EXPECT_EQ(h.loads, (Loads{"/", kResults}));
  EXPECT_EQ(Counter(h.Before(shown)), "1:1");
  EXPECT_NE(h.PathLine(shown).find("Stopped by Esc at 0%: 0 hits"), std::string::npos)
      << h.PathLine(shown);
}

TEST(SearchKeys, TheCapIsSaidInTheBoxAndTheResultsHoldThatMany) {
  std::string list = Header("/many/");
  for (std::size_t i = 0; i <= kSearchHitCap; ++i)
    list += " F" + std::to_string(100000 + i) + ".ZIP  960312    1     1 hit\r\n";
  SearchHarness h(list);
  h.Search("hit");
  const int said = h.Press('x');  // closes the message
  const int shown = h.Press(key::End);
  h.Run();
  const BoxPlace box = kGeometry.SearchBarBox();
  EXPECT_NE(RowText(h.Before(said), box.top + 1).find("Stopped at 10000 hits"), std::string::npos)
      << RowText(h.Before(said), box.top + 1);
  EXPECT_EQ(RowText(h.Before(said), box.top, box.left + 2, box.left + 14), "\xB4 Searching \xC3");
  ASSERT_TRUE(h.session.Search);
  EXPECT_EQ(h.session.Search->End, SearchEnd::Capped);
  EXPECT_EQ(Counter(h.Before(shown)), "1:10001");
  EXPECT_NE(h.PathLine(said + 1).find("Stopped at 10000 hits: narrow the search"),
            std::string::npos)
      << h.PathLine(said + 1);
}

}  // namespace
}  // namespace kestrol
