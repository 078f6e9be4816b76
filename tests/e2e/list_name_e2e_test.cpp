// A list whose file name is not ASCII: the path line shows it as the file system spells it, F2
// records it in TAGGED.LST as code page 437, and /Old.Tagged.Files/ shows it the same again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/press.hpp"
#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

namespace fs = std::filesystem;

TEST(ListName, AUtf8NameShowsOnThePathLineAndIsRecordedAsCp437) {
  Installation inst(KESTROL_BINARY);
  const std::string name = "Liste_für_Überträge.lst";  // UTF-8, as the file system holds it
  fs::copy_file(fs::path(KESTROL_SAMPLES_DIR) / "BBBS.LST", fs::path(inst.work()) / name);
  PtyRun run(inst.binary(), inst.Options(name));
  ASSERT_TRUE(run.WaitForText(name + ": /*")) << run.ScreenText();
  ASSERT_TRUE(run.WaitQuiet());
  EXPECT_NE(run.RowText(23).find("\u2524 " + name + ": /* \u251c"), std::string::npos)
      << run.RowText(23);

  run.Send("\r");  // into /utils/
  ASSERT_TRUE(run.WaitForText(name + ": /utils/*")) << run.RowText(23);
  ASSERT_TRUE(run.WaitQuiet());
  run.Send(key::kEnd);
  run.Send(" ");  // BATMENU2.ZIP
  ASSERT_TRUE(run.WaitQuiet());
  run.Send(key::kF2);
  ASSERT_TRUE(run.WaitSaveEnded()) << run.ScreenText();
  ASSERT_TRUE(PressAway(run, "\r", "Updating tagged.lst file..:"));
  const std::string recorded = inst.HomeFile("TAGGED.LST").value_or("");
  EXPECT_TRUE(recorded.starts_with("BATMENU2.ZIP ")) << recorded;
  EXPECT_TRUE(
      recorded.ends_with(" - Liste_f\x81r_\x9A"
                         "bertr\x84ge.lst\r\n"))
      << recorded;

  run.Send("\x08");  // back to the root, then its last entry
  ASSERT_TRUE(run.WaitForText(name + ": /*")) << run.RowText(23);
  ASSERT_TRUE(run.WaitQuiet());
  run.Send(key::kEnd);
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("/Old.Tagged.Files/")) << run.ScreenText();
  ASSERT_TRUE(run.WaitQuiet());
  // Below "..": the recorded line, cut as every line of the view to 79 characters.
  EXPECT_TRUE(run.RowText(5).starts_with("BATMENU2.ZIP ")) << run.ScreenText();
  EXPECT_NE(run.RowText(5).find(" - Liste_für_Überträg"), std::string::npos) << run.RowText(5);
  run.Send(key::kF3);
  ASSERT_TRUE(run.WaitForText("Want to quit Kestrol ?")) << run.ScreenText();
  run.Send("\r");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 0);
}

}  // namespace
}  // namespace kestrol::e2e
