#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "scripts/script_writer.hpp"
#include "shelf/shelf_harness.hpp"
#include "shelf/shelf_save.hpp"
#include "tagging/tagged_lst.hpp"

namespace kestrol::testing {
namespace {

std::string TotalsRow(const CellGrid& g) {
  return RowText(g, Geometry(g.rows()).TotalsRow(), 3, kScreenCols - 2);
}

// The search of `text` on the shelf, Enter on its first hit, Space on it there, Esc back to
// the results and Esc back to the boards.
void TagTheFirstHit(ShelfHarness& h, const std::string& text, int hit = 1) {
  h.Press(key::Slash);
  h.Text(text);
  h.Press(key::Enter);
  for (int i = 1; i < hit; ++i) h.Press(key::SmallN);  // the bar starts on the first
  h.Press({key::Enter, key::Space, key::Esc, key::Esc});
}

struct TwoBoards : ::testing::Test {
  void SetUp() override {
    h.lists.Write("BBBS.LST", Sample("BBBS.LST"));
    h.lists.Write("PCBOARD.LST", Sample("PCBOARD.LST"));
    h.MakeFromFolder();
    TagTheFirstHit(h, "txtview");
    TagTheFirstHit(h, "doom");
  }
  ShelfHarness h;
};

TEST_F(TwoBoards, TagsStayInEachBoardTheTotalsAreTheSumAndTheBoardsPart) {
  h.Run({Key::Char('n')});
  ASSERT_NE(h.shelf.Boards[0].Board, nullptr);
  ASSERT_NE(h.shelf.Boards[1].Board, nullptr);
  EXPECT_EQ(h.shelf.Boards[0].Board->TaggedCount, 1u) << "kept while the other board was used";
  EXPECT_EQ(h.shelf.Boards[1].Board->TaggedCount, 1u);
  const ShelfTags all = TagsOfShelf(h.shelf);
  EXPECT_EQ(all.Count, 2u);
  EXPECT_EQ(all.Bytes, h.shelf.Boards[0].Board->TaggedBytes + h.shelf.Boards[1].Board->TaggedBytes);
  // In the second board, after its Space: both boards' files, and its own part.
  bool seen = false;
  for (const CellGrid& g : h.console.frames) {
    const std::string row = TotalsRow(g);
    if (row.find("Board: 1 file,") == std::string::npos) continue;
    if (row.find("Files: 2 ") == std::string::npos) continue;
    seen = true;
  }
  EXPECT_TRUE(seen) << "the totals of both boards with the board's part";
  EXPECT_NE(TotalsRow(h.Frame(1)).find("Files: 2 "), std::string::npos)
      << "the shelf's totals: " << TotalsRow(h.Frame(1));
}

TEST_F(TwoBoards, F2WritesEachBoardsOwnFileAndOneScriptIonNamingTheBoards) {
  // One save box for each board, each closed by a key.
  h.Press({key::F2, key::Enter, key::Enter});
  h.Run();
  const std::string script = ReadFileBytes(h.work / "BBBS/" + ScriptFileName(Config{}.ComProgram));
  EXPECT_NE(script.find("TXTVIEW3.ZIP"), std::string::npos) << "in the board's own folder";
  const std::string request = ReadFileBytes(h.work / "PCBOARD.REQ");
  EXPECT_EQ(request, "DOOM19S.ZIP\r\n");
  const std::string ion = ReadFileBytes(h.work / "SCRIPT.ion");
  const std::size_t bbbs = ion.find("TXTVIEW3.ZIP");
  const std::size_t pcb = ion.find("DOOM19S.ZIP");
  ASSERT_NE(bbbs, std::string::npos) << ion;
  ASSERT_NE(pcb, std::string::npos) << ion;
  EXPECT_NE(ion.find(" - BBBS.LST\r\n", bbbs), std::string::npos);
  EXPECT_NE(ion.find(" - PCBOARD.LST\r\n", pcb), std::string::npos);
  const std::string tagged = ReadFileBytes(h.dir / "TAGGED.LST");
  EXPECT_NE(tagged.find("TXTVIEW3.ZIP"), std::string::npos);
  EXPECT_NE(tagged.find(" - BBBS.LST\r\n"), std::string::npos) << tagged;
  EXPECT_NE(tagged.find(" - PCBOARD.LST\r\n"), std::string::npos) << tagged;
  EXPECT_FALSE(ShelfTagsChanged(h.shelf));
}

// Saved in its board, BBBS.LST's tags are not saved again on quitting: one box, PCBOARD.LST's.
TEST_F(TwoBoards, QuittingSavesOnlyTheBoardsWhoseTagsChanged) {
  // The board opens in the area of its hit: Esc to the results, to the root, to the shelf.
  h.Press({key::Home, key::Enter, key::F2, key::Enter, key::Esc, key::Esc, key::Esc});
  h.Run({Key::Char('y'), key::Enter});
  EXPECT_EQ(ReadFileBytes(h.work / "PCBOARD.REQ"), "DOOM19S.ZIP\r\n");
  EXPECT_FALSE(ShelfTagsChanged(h.shelf));
  const std::string tagged = ReadFileBytes(h.dir / "TAGGED.LST");
  EXPECT_EQ(tagged.find("TXTVIEW3.ZIP"), tagged.rfind("TXTVIEW3.ZIP")) << "listed once";
}

TEST_F(TwoBoards, QuittingInABoardAsksOnceAboutEveryBoardsTagsAndCancelGoesBackIntoIt) {
  // Into the first board, F3 there: quit, then cancel the save question; F3 again: quit,
  // and no save.
  h.Press({key::Home, key::Enter, key::F3, key::Enter, key::Esc});
  h.Press({key::F3, key::Enter, Key::Char('n')});
  h.RunAsIs();
  const CellGrid& back = h.Frame(3);  // waiting for the second F3
  EXPECT_NE(RowText(back, Geometry(back.rows()).PathRow()).find("BBBS.LST: /"), std::string::npos)
      << "back in the board after Cancel";
  EXPECT_TRUE(ShelfTagsChanged(h.shelf)) << "nothing saved";
  EXPECT_EQ(ReadFileBytes(h.work / "PCBOARD.REQ"), "");
}

// Two boards of script kinds, each with a tag, the working directory refusing every write.
struct TwoScriptBoardsReadOnly : ::testing::Test {
  void SetUp() override {
    h.lists.Write("BBBS.LST", Sample("BBBS.LST"));
    h.lists.Write("MBBS.LST", Sample("MBBS.LST"));
    h.MakeFromFolder();
    h.work.Write("ro/keep", "");
    h.place.WorkDir = h.work / "ro/";
    const std::string ro = h.place.WorkDir;
    h.fs.SetFault([ro](FileOp op, const std::string& path) {
      return op != FileOp::Read && path.starts_with(ro) ? EACCES : 0;
    });
    TagTheFirstHit(h, "txtview");
    TagTheFirstHit(h, "calc42", 2);  // the second hit: MBBS.LST's
    ::setenv("XDG_DOWNLOAD_DIR", chosen.path().c_str(), 1);
  }
  void TearDown() override { ::unsetenv("XDG_DOWNLOAD_DIR"); }
  ShelfHarness h;
  TempDir chosen;
};

// The directory chosen in the first box is the whole save's: each board's script in its own
// folder there, SCRIPT.ion there, and the second box does not ask again.
TEST_F(TwoScriptBoardsReadOnly, F2TheDirectoryChosenInTheFirstBoxIsEveryBoardsAndNotAskedAgain) {
  // The first box asks (Enter takes the directory offered) and is closed by a key; the second
  // writes at once and is closed by a key.
  h.Press({key::F2, key::Enter, key::Enter, key::Enter});
  h.Run();
  const std::string script = ScriptFileName(Config{}.ComProgram);
  EXPECT_NE(ReadFileBytes(chosen / "BBBS/" + script).find("TXTVIEW3.ZIP"), std::string::npos);
  const std::string mbbs = ReadFileBytes(chosen / "MBBS/" + script);
  EXPECT_NE(mbbs.find("CALC42.ARJ"), std::string::npos) << "its own script, not BBBS.LST's";
  EXPECT_EQ(mbbs.find("TXTVIEW3.ZIP"), std::string::npos);
  const std::string ion = ReadFileBytes(chosen / "SCRIPT.ion");
  EXPECT_NE(ion.find(" - BBBS.LST\r\n"), std::string::npos) << ion;
  EXPECT_NE(ion.find(" - MBBS.LST\r\n"), std::string::npos) << ion;
  const std::string tagged = ReadFileBytes(h.dir / "TAGGED.LST");
  EXPECT_NE(tagged.find(" - BBBS.LST\r\n"), std::string::npos) << tagged;
  EXPECT_NE(tagged.find(" - MBBS.LST\r\n"), std::string::npos) << tagged;
  EXPECT_FALSE(ShelfTagsChanged(h.shelf));
  EXPECT_EQ(h.shelf.Boards[1].Board->WorkDir, chosen / "MBBS/");
}

// The same from F2 inside a board: the directory chosen there holds the board's folder, and
// the next F2 at the shelf writes every board there without asking.
TEST_F(TwoScriptBoardsReadOnly, F2InABoardMakesTheChosenDirectoryTheShelfs) {
  // The board opens in the area of its hit: Esc to the results, to the root, to the shelf.
  h.Press({key::Home, key::Enter, key::F2, key::Enter, key::Enter});
  h.Press({key::Esc, key::Esc, key::Esc});
  h.Press({key::F2, key::Enter, key::Enter});
  h.Run();
  const std::string script = ScriptFileName(Config{}.ComProgram);
  EXPECT_NE(ReadFileBytes(chosen / "BBBS/" + script).find("TXTVIEW3.ZIP"), std::string::npos);
  EXPECT_NE(ReadFileBytes(chosen / "MBBS/" + script).find("CALC42.ARJ"), std::string::npos);
  EXPECT_FALSE(ShelfTagsChanged(h.shelf));
}

// A working directory that is missing is not made, as a single list's is not: the box asks.
TEST(ShelfSave, AMissingWorkingDirectoryIsNotMadeTheBoxAsksForAnother) {
  ShelfHarness h;
  h.lists.Write("BBBS.LST", Sample("BBBS.LST"));
  h.MakeFromFolder();
  h.place.WorkDir = h.work / "missing/";
  TagTheFirstHit(h, "txtview");
  h.Press({key::F2, key::Esc});
  h.Run({Key::Char('n')});
  EXPECT_FALSE(std::filesystem::exists(h.work / "missing")) << "nothing made";
  bool asked = false;
  for (const CellGrid& g : h.console.frames)
    asked = asked || RowText(g, 9, 20, 50) == "Cannot write in this directory:";
  EXPECT_TRUE(asked);
}

TEST(ShelfSave, AScriptGoesIntoAFolderNamedAfterTheBoardARequestListBesideThem) {
  EXPECT_EQ(BoardWorkDir("/w/", "BBBS.LST", ListFormat::BBBS), "/w/BBBS/");
  EXPECT_EQ(BoardWorkDir("", "my board.lst", ListFormat::Maximus), "my_board/");
  EXPECT_EQ(BoardWorkDir("/w/", "PCBOARD.LST", ListFormat::PCBoard), "/w/");
}

}  // namespace
}  // namespace kestrol::testing

namespace kestrol::testing {
namespace {

TEST(ShelfSave, TheFilesFetchedBeforeAreMarkedInTheirOwnBoardOnly) {
  ShelfHarness h;
  h.lists.Write("BBBS.LST", Sample("BBBS.LST"));
  h.lists.Write("MBBS.LST", Sample("MBBS.LST"));
  h.MakeFromFolder();
  const std::string longName(40, 'L');
  h.dir.Write("TAGGED.LST",
              "TXTVIEW3.ZIP                             Friday 5 May 1995 - BBBS.LST\r\n"
              "DIRSIZE.ZIP                              Friday 5 May 1995 - " +
                  longName +
                  "\r\n"
                  "CALC42.ARJ                               Friday 5 May 1995 - MBBS.LST\r\n");
  Session* bbbs = OpenBoard(h.shelf.Boards[0], h.place, h.screen, h.fs, h.clock);
  Session* mbbs = OpenBoard(h.shelf.Boards[1], h.place, h.screen, h.fs, h.clock);
  ASSERT_NE(bbbs, nullptr);
  ASSERT_NE(mbbs, nullptr);
  EXPECT_TRUE(bbbs->OldTags.Contains("TXTVIEW3.ZIP "));
  EXPECT_FALSE(bbbs->OldTags.Contains("CALC42.ARJ "));
  EXPECT_TRUE(mbbs->OldTags.Contains("CALC42.ARJ "));
  EXPECT_FALSE(mbbs->OldTags.Contains("TXTVIEW3.ZIP "));
  OldTagList ofLong;
  LoadTaggedLst(ofLong, h.fs, h.dir.path(), longName);
  EXPECT_EQ(ofLong.size(), 1u) << "a list name past column 80 is read whole";
  OldTagList all;
  LoadTaggedLst(all, h.fs, h.dir.path());
  EXPECT_EQ(all.size(), 3u) << "one list alone marks every board's";
}

}  // namespace
}  // namespace kestrol::testing
