// The shelf of boards end to end: the real program on a folder of the four samples, two real
// lists and a README lists six boards and counts the README as no list; a search finds files
// in the two real lists; files tagged in two boards are saved by one F2, each board's own file.
#include <gtest/gtest.h>

#include <string>

#include "e2e/press.hpp"
#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

std::string Fixture(const std::string& name) {
  return ReadFile(std::string(KESTROL_SOURCE_DIR) + "/" + name).value_or("");
}

class ShelfRun : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* sample : {"ABBS.LST", "BBBS.LST", "MBBS.LST", "MAXIMUS.LST"})
      lists.Write(sample, Fixture(std::string("samples/") + sample));
    for (const char* real : {"listem-totse.txt", "pcboard-matrix-allfile1.txt"})
      lists.Write(real, Fixture(std::string("tests/filelist/reallists/") + real));
    lists.Write("README", "These are the lists of the boards I call.\nMost are new every week.\n");
    run = Launch(inst.binary(), inst.Options(lists.path()));
    ASSERT_TRUE(run->WaitForText("6 boards, 1 file is no list")) << run->ScreenText();
    run->WaitQuiet(30);
  }
  void Quit() {
    ASSERT_TRUE(Press(*run, key::kF3, "Want to quit Kestrol ?"));
    run->Send(key::kEnter);
    ASSERT_TRUE(run->WaitExit());
    EXPECT_EQ(run->exit_code(), 0);
  }

  Installation inst{KESTROL_BINARY};
  TempDir lists;
  std::unique_ptr<PtyRun> run;
};

TEST_F(ShelfRun, TheBoardsByNameEachOpensAndGivesTheShelfBack) {
  // The names' column as wide as the longest name.
  const char* rows[] = {"ABBS.LST                    ABBS-filelist    not read yet",
                        "BBBS.LST                    BBBS-filelist    not read yet",
                        "listem-totse.txt            LISTEM-filelist  not read yet",
                        "MAXIMUS.LST                 Maximus-filelist not read yet",
                        "MBBS.LST                    MBBS-filelist    not read yet",
                        "pcboard-matrix-allfile1.txt PCBoard-filelist not read yet"};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(run->RowText(4 + i).substr(0, std::string(rows[i]).size()), rows[i]);
  ASSERT_TRUE(Press(*run, key::kDown, Counter(2, 6)));
  ASSERT_TRUE(Press(*run, key::kEnter, "BBBS.LST: /*"));
  EXPECT_NE(run->RowText(2).find("BBBS-filelist"), std::string::npos);
  ASSERT_TRUE(Press(*run, key::kEnter, "BBBS.LST: /utils/*"));
  PressEsc(*run);
  ASSERT_TRUE(run->WaitForText("BBBS.LST: /*"));
  PressEsc(*run);
  ASSERT_TRUE(
      run->WaitForText("BBBS.LST                    BBBS-filelist        15 areas       48 files"))
      << run->ScreenText();
  EXPECT_NE(run->ScreenText().find(Counter(2, 6)), std::string::npos) << "the bar on the board";
  Quit();
}

TEST_F(ShelfRun, ASearchFindsFilesInTwoBoardsAndEnterOpensOneOnTheFile) {
  ASSERT_TRUE(Press(*run, "/", "Search all areas for:"));
  ASSERT_TRUE(Press(*run, "unzip", "unzip"));
  ASSERT_TRUE(Press(*run, key::kEnter, "listem-totse.txt /1 Odds and Ends/"));
  EXPECT_NE(run->ScreenText().find("pcboard-matrix-allfile1.txt /2 Birmingham"), std::string::npos)
      << run->ScreenText();
  // n to the hits of the second board, past the first one's six, the bar on the first.
  for (int i = 0; i < 6; ++i) run->Send("n");
  ASSERT_TRUE(run->WaitForText("pcboard-matrix-allfile1.txt: /2 Birmingham")) << run->ScreenText();
  run->WaitQuiet(30);
  ASSERT_TRUE(Press(*run, key::kEnter, "PCBoard-filelist"));
  ASSERT_TRUE(run->WaitForText("/2 Birmingham Telecommunications News/*"));
  int bar = 0;
  for (int row = 4; row <= 22; ++row)
    if ((run->cell(1, row).DosAttr() & 0x70) == 0x40) bar = row;
  ASSERT_NE(bar, 0) << run->ScreenText();
  EXPECT_EQ(run->Text(1, bar, 11), "BTNRD21.ZIP");
  PressEsc(*run);
  ASSERT_TRUE(run->WaitForText("listem-totse.txt /1 Odds and Ends/")) << "the results again";
  Quit();
}

TEST_F(ShelfRun, FilesTaggedInTwoBoardsAreSavedByOneF2EachInItsBoardsFile) {
  ASSERT_TRUE(Press(*run, "/", "Search all areas for:"));
  ASSERT_TRUE(Press(*run, "unzip", "unzip"));
  ASSERT_TRUE(Press(*run, key::kEnter, "listem-totse.txt /1 Odds and Ends/"));
  // The bar starts on the first hit: the path line names its board and area.
  ASSERT_TRUE(run->WaitForText("listem-totse.txt: /1 Odds and Ends/")) << run->ScreenText();
  ASSERT_TRUE(Press(*run, key::kEnter, "LISTEM-filelist"));
  ASSERT_TRUE(Press(*run, " ", "Files: 1 "));
  PressEsc(*run);
  ASSERT_TRUE(run->WaitForText("listem-totse.txt /1 Odds and Ends/"));
  PressEsc(*run);
  ASSERT_TRUE(run->WaitForText("6 boards, 1 file is no list"));
  ASSERT_TRUE(Press(*run, key::kDown, Counter(2, 6)));
  ASSERT_TRUE(Press(*run, key::kEnter, "BBBS.LST: /*"));
  ASSERT_TRUE(Press(*run, key::kEnter, "BBBS.LST: /utils/*"));
  for (int i = 0; i < 3; ++i) run->Send(key::kDown);
  ASSERT_TRUE(run->WaitForText(Counter(4, 9)));
  ASSERT_TRUE(Press(*run, " ", "Board: 1 file,"));
  EXPECT_NE(run->ScreenText().find("Files: 2 "), std::string::npos) << "both boards' files";
  PressEsc(*run);
  ASSERT_TRUE(run->WaitForText("BBBS.LST: /*"));
  PressEsc(*run);
  ASSERT_TRUE(run->WaitForText("6 boards, 1 file is no list"));
  // One save box for each board with tags, in the shelf's order: the script, the request list.
  run->Send(key::kF2);
  ASSERT_TRUE(run->WaitSaveEnded()) << run->ScreenText();
  ASSERT_TRUE(Press(*run, key::kRight, "Creating request list.....:"));
  ASSERT_TRUE(run->WaitSaveEnded()) << run->ScreenText();
  ASSERT_TRUE(PressAway(*run, key::kRight, "Updating tagged.lst file..:"));
  const std::string script = inst.WorkFile("BBBS/Script.CMD").value_or("");
  EXPECT_NE(script.find("TXTVIEW3.ZIP"), std::string::npos) << script;
  EXPECT_EQ(inst.WorkFile("listem-totse.REQ").value_or(""), "PKZ110.EXE\r\n");
  const std::string ion = inst.WorkFile("SCRIPT.ion").value_or("");
  EXPECT_NE(ion.find(" - BBBS.LST\r\n"), std::string::npos) << ion;
  EXPECT_NE(ion.find(" - listem-totse.txt\r\n"), std::string::npos) << ion;
  const std::string tagged = inst.HomeFile("TAGGED.LST").value_or("");
  EXPECT_NE(tagged.find(" - BBBS.LST\r\n"), std::string::npos) << tagged;
  EXPECT_NE(tagged.find(" - listem-totse.txt\r\n"), std::string::npos) << tagged;
  Quit();
}

}  // namespace
}  // namespace kestrol::e2e
