#include "shelf/shelf.hpp"

#include <gtest/gtest.h>

#include "model/text.hpp"
#include "shelf/shelf_harness.hpp"
#include "shelf/shelf_save.hpp"

namespace kestrol::testing {
namespace {

std::vector<std::string> NamesOf(const Shelf& shelf) {
  std::vector<std::string> names;
  for (const ShelfBoard& b : shelf.Boards) names.push_back(b.Name);
  return names;
}

// The list area's row `p` (from 1), as long as `len`.
std::string Row(const CellGrid& g, int p, int len = 79) {
  return RowText(g, Geometry(g.rows()).ScreenRow(p), 1, len);
}

std::string PathRow(const CellGrid& g) {
  return RowText(g, Geometry(g.rows()).PathRow());
}

TEST(ShelfListing, BoardsByNameTheFilesOfNoKindCountedApart) {
  TempDir d;
  d.Write("MBBS.LST", Sample("MBBS.LST"));
  d.Write("ABBS.LST", Sample("ABBS.LST"));
  d.Write("BBBS.LST", Sample("BBBS.LST"));
  d.Write("abc.lst", Sample("MAXIMUS.LST"));  // between ABBS.LST and BBBS.LST: case aside
  d.Write("README", kReadme);
  d.Write("EMPTY.TXT", "");
  std::filesystem::create_directory(d / "sub");
  d.Write("sub/MAXIMUS.LST", Sample("MAXIMUS.LST"));  // a subfolder is not looked into
  FileSystem fs;
  std::vector<ShelfFile> files;
  std::error_code ec;
  for (const std::string& p : FilesInFolder(d.path(), ec))
    files.push_back({p, std::string(BaseName(p))});
  EXPECT_FALSE(ec);
  const Shelf shelf = MakeShelf(fs, files, "d");
  EXPECT_EQ(NamesOf(shelf),
            (std::vector<std::string>{"ABBS.LST", "abc.lst", "BBBS.LST", "MBBS.LST"}));
  EXPECT_EQ(shelf.NoList, 2u);
  EXPECT_EQ(shelf.Boards[1].Format, ListFormat::Maximus);
  EXPECT_EQ(NoListNote(shelf.NoList), "2 files are no list");
  EXPECT_EQ(NoListNote(1), "1 file is no list");
  EXPECT_EQ(NoListNote(0), "");
  for (const ShelfBoard& b : shelf.Boards) EXPECT_EQ(b.Board, nullptr) << "opened lazily";
}

TEST(ShelfListing, BoardsOfOneNameAreToldApartByTheirFolders) {
  TempDir a, b;
  FileSystem fs;
  const std::string one = a.Write("FILES.LST", Sample("BBBS.LST"));
  const std::string two = b.Write("FILES.LST", Sample("MBBS.LST"));
  const Shelf shelf = MakeShelf(fs, {{two, "FILES.LST"}, {one, "FILES.LST"}}, "Lists");
  ASSERT_EQ(shelf.Boards.size(), 2u);
  const std::string folderA = std::filesystem::path(a.path()).parent_path().filename().string();
  const std::string folderB = std::filesystem::path(b.path()).parent_path().filename().string();
  for (const ShelfBoard& board : shelf.Boards) {
    const std::string& folder = board.Path == one ? folderA : folderB;
    EXPECT_EQ(board.Name, folder + "/FILES.LST");
  }
  EXPECT_LE(UpperText(shelf.Boards[0].Name), UpperText(shelf.Boards[1].Name));
  EXPECT_NE(BoardWorkDir("", shelf.Boards[0].Name, ListFormat::BBBS),
            BoardWorkDir("", shelf.Boards[1].Name, ListFormat::BBBS));
}

TEST(ShelfListing, ABoardLineShowsItsKindAndItsCountsOnceRead) {
  ShelfBoard b;
  b.Name = "BBBS.LST";
  b.Format = ListFormat::BBBS;
  EXPECT_EQ(BoardLine(b), "BBBS.LST            BBBS-filelist    not read yet");
  b.Counts = BoardCounts{15, std::nullopt};
  EXPECT_EQ(BoardLine(b), "BBBS.LST            BBBS-filelist        15 areas")
      << "a search stopped";
  b.Counts = BoardCounts{15, 48};
  EXPECT_EQ(BoardLine(b), "BBBS.LST            BBBS-filelist        15 areas       48 files");
  b.Error = "Error: Cannot read file";
  EXPECT_EQ(BoardLine(b), "BBBS.LST            BBBS-filelist    Error: Cannot read file");
  EXPECT_EQ(BoardLine(b, 24), "BBBS.LST                 BBBS-filelist    Error: Cannot read file");
  Shelf shelf;
  shelf.Boards.resize(2);
  shelf.Boards[0].Name = "SHORT.LST";
  EXPECT_EQ(BoardNameWidth(shelf), 19u);
  shelf.Boards[1].Name = std::string(27, 'n');
  EXPECT_EQ(BoardNameWidth(shelf), 27u) << "as wide as the longest name";
  shelf.Boards[1].Name = std::string(60, 'n');
  EXPECT_EQ(BoardNameWidth(shelf), 40u) << "up to 40";
}

TEST(ShelfScreen, EnterOpensTheBoardEscAtItsRootGivesTheShelfBack) {
  ShelfHarness h;
  h.lists.Write("BBBS.LST", Sample("BBBS.LST"));
  h.lists.Write("MBBS.LST", Sample("MBBS.LST"));
  h.lists.Write("README", kReadme);
  h.MakeFromFolder();
  // Into MBBS.LST, into its first area, back to its root, back to the shelf.
  h.Press({key::Down, key::Enter, key::Enter, key::Esc, key::Esc});
  h.Run();
  const CellGrid& board = h.console.frames.at(h.console.frames.size() - 6);
  EXPECT_NE(PathRow(board).find("MBBS.LST: /"), std::string::npos) << PathRow(board);
  const CellGrid& area = h.Frame(4);
  EXPECT_NE(PathRow(area).find("MBBS.LST: /"), std::string::npos);
  const CellGrid& shelf = h.Frame(2);
  EXPECT_EQ(Row(shelf, 1, 49), "BBBS.LST            BBBS-filelist    not read yet");
  EXPECT_EQ(Row(shelf, 2, 36), "MBBS.LST            MBBS-filelist   ");
  EXPECT_NE(Row(shelf, 2).find(" areas "), std::string::npos) << Row(shelf, 2);
  EXPECT_EQ(BarPosition(shelf), 2) << "the bar back on the board left";
  EXPECT_NE(PathRow(shelf).find("lists: 2 boards, 1 file is no list"), std::string::npos)
      << PathRow(shelf);
  ASSERT_NE(h.shelf.Boards[1].Board, nullptr);
  EXPECT_EQ(h.shelf.Boards[0].Board, nullptr);
  // The files were counted under the start-up bar, which their count filled to the end.
  const double size = static_cast<double>(Sample("MBBS.LST").size());
  ASSERT_FALSE(h.countTold.empty());
  EXPECT_EQ(h.countTold.back(), std::make_pair(size, size));
  EXPECT_GT(h.countTold.size(), 2u) << "told as the reading went";
}

TEST(ShelfScreen, AKeyTheShelfHasNoUseForSaysWhatItsKeysDoAndF2WithoutTagsSaysSo) {
  ShelfHarness h;
  h.lists.Write("BBBS.LST", Sample("BBBS.LST"));
  h.MakeFromFolder();
  h.Press({Key::Char('x'), key::F2, key::Down});
  h.Run();
  // The frame, from `from` on, whose totals row shows `text`.
  auto seen = [&h](const std::string& text, std::size_t from) {
    for (std::size_t i = from; i < h.console.frames.size(); ++i) {
      const CellGrid& g = h.console.frames[i];
      if (RowText(g, Geometry(g.rows()).TotalsRow()).find(text) != std::string::npos) return i;
    }
    return h.console.frames.size();
  };
  const std::size_t note = seen("On the shelf: Enter opens a board", 0);
  ASSERT_LT(note, h.console.frames.size());
  const std::size_t nothing = seen("Nothing is tagged", note);
  ASSERT_LT(nothing, h.console.frames.size());
  EXPECT_LT(seen("Files: 0 ", nothing), h.console.frames.size()) << "the totals back";
}

TEST(ShelfScreen, AResizeUnderTheQuitQuestionDrawsTheShelfAnewBehindIt) {
  ShelfHarness h;
  h.lists.Write("BBBS.LST", Sample("BBBS.LST"));
  h.MakeFromFolder();
  h.Press(key::F3);
  h.console.ResizeTo(30, 100);
  h.Press(Key::Char('n'));
  h.Run();
  // The first frame at the new size: the question still open, the shelf drawn anew behind it.
  bool redrawn = false;
  for (const CellGrid& g : h.console.frames) {
    if (g.rows() != 30 || g.cols() != 100) continue;
    bool asking = false;
    for (int r = 1; r <= g.rows(); ++r)
      asking = asking || RowText(g, r, 1, g.cols()).find("Want to quit") != std::string::npos;
    const std::string path = RowText(g, Geometry(g.rows(), g.cols()).PathRow(), 1, g.cols());
    redrawn =
        asking && path.find("lists: 1 board") != std::string::npos && Row(g, 1, 8) == "BBBS.LST";
    break;
  }
  EXPECT_TRUE(redrawn) << "the shelf at 30 rows and 100 columns behind the question";
}

TEST(ShelfScreen, ABoardThatCannotBeOpenedSaysWhyAndTheShelfGoesOn) {
  ShelfHarness h;
  const std::string gone = h.lists.Write("BBBS.LST", Sample("BBBS.LST"));
  h.lists.Write("MBBS.LST", Sample("MBBS.LST"));
  h.MakeFromFolder();
  std::filesystem::remove(gone);
  h.Press({key::Enter, key::Down, key::Enter, key::Esc});
  h.Run();
  const CellGrid& after = h.console.frames.at(h.console.frames.size() - 5);
  EXPECT_NE(PathRow(after).find("BBBS.LST: Error: Cannot read file"), std::string::npos)
      << PathRow(after);
  EXPECT_EQ(h.shelf.Boards[0].Board, nullptr);
  EXPECT_NE(h.shelf.Boards[1].Board, nullptr) << "the next board opens";
}

// The path line names why the board last tried could not be opened until the next step: a
// search's results name the board and area of the hit under the bar.
TEST(ShelfScreen, ASearchAfterABoardThatCannotBeOpenedNamesItsHitsAreas) {
  ShelfHarness h;
  const std::string gone = h.lists.Write("BBBS.LST", Sample("BBBS.LST"));
  h.lists.Write("MBBS.LST", Sample("MBBS.LST"));
  h.MakeFromFolder();
  std::filesystem::remove(gone);
  h.Press({key::Enter, key::Slash});
  h.Text("txtview");
  h.Press({key::Enter, key::SmallN});
  h.Run();
  EXPECT_NE(PathRow(h.Frame(1)).find("MBBS.LST: /UTILS/"), std::string::npos)
      << PathRow(h.Frame(1));
}

}  // namespace
}  // namespace kestrol::testing
