#include "shelf/shelf_search.hpp"

#include <gtest/gtest.h>

#include "app/startup.hpp"
#include "screen/text_encoding.hpp"
#include "shelf/shelf_harness.hpp"

namespace kestrol::testing {
namespace {

std::string Row(const CellGrid& g, int p, int len = 79) {
  return RowText(g, Geometry(g.rows()).ScreenRow(p), 1, len);
}
std::string PathRow(const CellGrid& g) {
  return RowText(g, Geometry(g.rows()).PathRow());
}

// A shelf of the BBBS, MBBS and PCBoard samples and a README.
void FillShelf(ShelfHarness& h) {
  h.lists.Write("BBBS.LST", Sample("BBBS.LST"));
  h.lists.Write("MBBS.LST", Sample("MBBS.LST"));
  h.lists.Write("PCBOARD.LST", Sample("PCBOARD.LST"));
  h.lists.Write("README", kReadme);
  h.MakeFromFolder();
}

TEST(ShelfSearch, HitsOfEveryBoardInTheShelfsOrderEachWithItsArea) {
  ShelfHarness h;
  FillShelf(h);
  const ShelfResults r =
      SearchShelf(h.shelf, h.place, h.screen, h.fs, h.clock, SearchQuery{"txtview"}, {});
  EXPECT_EQ(r.End, SearchEnd::Done);
  ASSERT_EQ(r.Hits.size(), 2u) << "the BBBS and MBBS samples list it, the PCBoard one not";
  EXPECT_EQ(r.Hits[0].Board, 0u);
  EXPECT_EQ(r.Hits[1].Board, 1u);
  for (const ShelfHit& hit : r.Hits) {
    const SearchHit& found = r.PerBoard[hit.Board]->Hits[hit.Hit];
    EXPECT_EQ(found.Line.substr(0, 12), "TXTVIEW3.ZIP");
    EXPECT_FALSE(found.Dir.view().empty());
  }
  ASSERT_TRUE(r.PerBoard[2].has_value()) << "a board without hits was searched too";
  EXPECT_TRUE(r.PerBoard[2]->Hits.empty());
  for (const ShelfBoard& b : h.shelf.Boards) ASSERT_TRUE(b.Counts.has_value()) << b.Name;
  // Counted by the search's own pass, as a pass of their own counts them.
  for (ShelfBoard& b : h.shelf.Boards) {
    const BoardCounts bySearch = *b.Counts;
    CountBoard(b);
    EXPECT_EQ(b.Counts->Files, bySearch.Files) << b.Name;
    EXPECT_EQ(b.Counts->Areas, bySearch.Areas) << b.Name;
  }
  EXPECT_EQ(h.shelf.Boards[0].Counts->Files, 48u) << "as the BBBS sample's banner says";
  EXPECT_EQ(ShelfEndMessage(r), "");
}

TEST(ShelfSearch, StoppedAMalformedExpressionAndNothingFound) {
  ShelfHarness h;
  FillShelf(h);
  // Esc as the bar first shows: nothing is read.
  const ShelfResults stopped =
      SearchShelf(h.shelf, h.place, h.screen, h.fs, h.clock, SearchQuery{"zip"},
                  [](double, double) { return false; });
  EXPECT_EQ(stopped.End, SearchEnd::Stopped);
  EXPECT_EQ(stopped.Reached, 0.0);
  EXPECT_TRUE(stopped.Hits.empty());
  EXPECT_EQ(ShelfEndMessage(stopped), "Stopped by Esc at 0%: 0 hits");
  const ShelfResults bad = SearchShelf(h.shelf, h.place, h.screen, h.fs, h.clock,
                                       SearchQuery{"(", SearchKind::Regex}, {});
  EXPECT_EQ(bad.End, SearchEnd::Malformed);
  EXPECT_FALSE(ShelfEndMessage(bad).empty());
  const ShelfResults none = SearchShelf(h.shelf, h.place, h.screen, h.fs, h.clock,
                                        SearchQuery{"no such file anywhere"}, {});
  EXPECT_EQ(ShelfEndMessage(none), "No file matches \"no such file anywhere\"");
}

TEST(ShelfSearch, AUtf8BoardIsSearchedAndShownInItsOwnCharacterSet) {
  ShelfHarness h;
  const std::string cp437 = Sample("BBBS.LST");
  h.lists.Write("CP437.LST", cp437);
  h.lists.Write("UTF8.LST", FromCp437(cp437, TextEncoding::Utf8));
  h.place.EncodingOf = [](const ByteFile& list) {
    return ListEncoding(list, TextEncoding::Detect) == TextEncoding::Utf8 ? TextEncoding::Utf8
                                                                          : TextEncoding::Cp437;
  };
  h.MakeFromFolder();
  ASSERT_EQ(h.shelf.Boards.size(), 2u);
  // "Ärger" as typed: code page 437's byte for Ä.
  h.Press(key::Slash);
  h.Text("\x8Erger");
  h.Press(key::Enter);
  h.Run();
  EXPECT_EQ(h.shelf.Boards[1].Encoding, TextEncoding::Utf8);
  bool both = false;
  for (const CellGrid& g : h.console.frames) {
    const std::string first = Row(g, 2), second = Row(g, 5);
    if (first.find("\x8Erger") != std::string::npos && second.find("\x8Erger") != std::string::npos)
      both = true;
  }
  EXPECT_TRUE(both) << "found in both boards, each line shown in code page 437";
}

// The frame after the one that shows `text` on the path line first, from frame `from` on.
std::size_t FrameWithPath(const ShelfHarness& h, const std::string& text, std::size_t from = 0) {
  for (std::size_t i = from; i < h.console.frames.size(); ++i)
    if (PathRow(h.console.frames[i]).find(text) != std::string::npos) return i;
  return h.console.frames.size();
}

TEST(ShelfSearch, TheResultsNameBoardAndAreaEnterOpensTheBoardOnTheFileEscComesBack) {
  ShelfHarness h;
  FillShelf(h);
  h.Press(key::Slash);
  h.Text("txtview");
  // The search; n to the second board's hit; Enter on it; n in the board finds no more there;
  // Esc back to the results, Esc back to the boards.
  h.Press({key::Enter, key::SmallN, key::SmallN, key::Enter, key::Esc, key::Esc});
  h.Run();
  std::size_t results = h.console.frames.size();
  for (std::size_t i = 0; i < h.console.frames.size(); ++i)
    if (Row(h.console.frames[i], 1, 10) == "BBBS.LST /") results = std::min(results, i);
  ASSERT_LT(results, h.console.frames.size()) << "the results shown";
  const CellGrid& shown = h.console.frames[results];
  EXPECT_EQ(Row(shown, 2, 12), "TXTVIEW3.ZIP");
  EXPECT_EQ(Row(shown, 4, 10), "MBBS.LST /") << "after the hit's continuation line";
  EXPECT_EQ(Row(shown, 5, 12), "TXTVIEW3.ZIP");
  const std::size_t inBoard = FrameWithPath(h, "MBBS.LST: /", results + 1);
  ASSERT_LT(inBoard, h.console.frames.size()) << "the MBBS board opened";
  const CellGrid& board = h.console.frames[inBoard];
  const int bar = BarPosition(board);
  ASSERT_GT(bar, 0);
  EXPECT_EQ(Row(board, bar, 12), "TXTVIEW3.ZIP") << "the bar on the file";
  const Session& mbbs = *h.shelf.Boards[1].Board;
  ASSERT_TRUE(mbbs.Search.has_value());
  EXPECT_EQ(mbbs.Search->Hits.size(), 1u) << "the board walks its own hits";
  // The last frames: the results, the boards, the quit question (read twice).
  const CellGrid& back = h.Frame(3);
  EXPECT_EQ(Row(back, 4, 10), "MBBS.LST /") << "the results again";
  EXPECT_EQ(BarPosition(back), 5) << "the bar on the hit opened";
  EXPECT_EQ(Row(h.Frame(2), 1, 9), "BBBS.LST ") << "the boards again";
  EXPECT_NE(Row(h.Frame(2), 1).find("files"), std::string::npos);
}

// Results without a hit hold "..", as a board's do: the counter reads 1:1, and Enter on it
// goes back to the boards.
TEST(ShelfSearch, ResultsWithoutAHitShowDotDotAndEnterGoesBack) {
  ShelfHarness h;
  FillShelf(h);
  h.Press(key::Slash);
  h.Text("no such file anywhere");
  h.Press({key::Enter, key::Enter});
  h.Run();
  const CellGrid& shown = h.Frame(3);  // waiting for the Enter after the search
  EXPECT_EQ(Row(shown, 1, 2), "..");
  EXPECT_NE(RowText(shown, 3).find("\xb4 1:1 \xc3"), std::string::npos) << RowText(shown, 3);
  EXPECT_EQ(Row(h.Frame(2), 1, 9), "BBBS.LST ") << "the boards again";
}

// Space on a hit tags nothing at the shelf: it says where tagging is done.
TEST(ShelfSearch, SpaceOnAHitSaysThatTheBoardTagsIt) {
  ShelfHarness h;
  FillShelf(h);
  h.Press(key::Slash);
  h.Text("txtview");
  h.Press({key::Enter, key::Space});
  h.Run();
  const CellGrid& g = h.Frame(2);  // waiting for the F3 after Space
  const std::string totals = RowText(g, Geometry(g.rows()).TotalsRow());
  EXPECT_NE(totals.find("Space tags in the board: Enter opens it"), std::string::npos) << totals;
  EXPECT_EQ(TagsOfShelf(h.shelf).Count, 0u);
}

// n and N as in a board: said without a search, said at an end, round on the same key again.
TEST(ShelfSearch, NAndCapitalNSayTheEndsAndGoRound) {
  ShelfHarness h;
  FillShelf(h);
  h.Press(key::SmallN);
  h.Press(key::Slash);
  h.Text("txtview");
  h.Press({key::Enter, key::SmallN, key::SmallN, key::SmallN, key::CapitalN});
  h.Run();
  const auto totals = [](const CellGrid& g) {
    return RowText(g, Geometry(g.rows()).TotalsRow(), 3, kScreenCols - 2);
  };
  EXPECT_NE(totals(h.console.frames.at(1)).find("No search yet: / searches all boards"),
            std::string::npos)
      << totals(h.console.frames.at(1));
  // The last frames: the results, after n, n, n and N, then the quit question (read twice).
  EXPECT_EQ(BarPosition(h.Frame(6)), 2) << "the results start on the first hit";
  EXPECT_NE(PathRow(h.Frame(6)).find("BBBS.LST: /"), std::string::npos) << PathRow(h.Frame(6));
  EXPECT_EQ(BarPosition(h.Frame(5)), 5) << "the second hit";
  EXPECT_EQ(BarPosition(h.Frame(4)), 5) << "stays at the last hit";
  EXPECT_NE(totals(h.Frame(4)).find("Last hit; n goes to the first"), std::string::npos);
  EXPECT_EQ(BarPosition(h.Frame(3)), 2) << "round to the first";
  EXPECT_EQ(totals(h.Frame(3)).find("Last hit"), std::string::npos);
  EXPECT_EQ(BarPosition(h.Frame(2)), 2);
  EXPECT_NE(totals(h.Frame(2)).find("First hit; N goes to the last"), std::string::npos);
}

// The results show a file tagged in its board, and one fetched from that board before, as the
// board's own results do.
TEST(ShelfSearch, TheResultsShowEachBoardsTagsAndFetchedFiles) {
  ShelfHarness h;
  FillShelf(h);
  h.dir.Write("TAGGED.LST",
              "TXTVIEW3.ZIP                             Friday 5 May 1995 - MBBS.LST\r\n");
  h.Press(key::Slash);
  h.Text("txtview");
  // The first hit tagged in its board, then the results again, the bar on MBBS.LST's head.
  h.Press({key::Enter, key::Enter, key::Space, key::Esc, key::Down, key::Down});
  h.Run({Key::Char('n')});  // not saved
  std::size_t back = 0;     // the results after the board: the last frame with them
  for (std::size_t i = 0; i < h.console.frames.size(); ++i)
    if (Row(h.console.frames[i], 4, 10) == "MBBS.LST /") back = i;
  const CellGrid& g = h.console.frames.at(back);
  const auto colour = [&](int p) {
    return g.Attr(15, Geometry(g.rows()).ScreenRow(p)) & 0x0F;  // past the match's highlight
  };
  ASSERT_EQ(BarPosition(g), 4);
  EXPECT_EQ(colour(2), color::Tagged) << "tagged in BBBS.LST";
  EXPECT_EQ(colour(3), color::Tagged) << "its description line";
  EXPECT_EQ(colour(5), color::Marked) << "fetched from MBBS.LST before";
}

}  // namespace
}  // namespace kestrol::testing
