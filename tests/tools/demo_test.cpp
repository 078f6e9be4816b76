// tools/demo as a user starts it from a directory of their own, with a relative list and a
// relative working directory: it builds the program alone, says so, and runs it there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

namespace fs = std::filesystem;

TEST(Demo, ResolvesARelativeListWhereItWasStartedAndRunsInTheGivenDirectory) {
  // The demo's own build directory lives on between runs, so only the first one compiles.
  const fs::path build = KESTROL_DEMO_BUILD;
  fs::remove(build / "KESTROL.CFG");
  fs::remove(build / "TAGGED.LST");
  const bool scriptInSources = fs::exists(fs::path(KESTROL_SOURCE_DIR) / "Script.CMD");

  TempDir dir;
  const fs::path home = dir.path();
  fs::create_directory(home / "lists");
  fs::copy_file(fs::path(KESTROL_SAMPLES_DIR) / "BBBS.LST", home / "lists/MINE.LST");
  PtyOptions opt;
  opt.args = {std::string(KESTROL_SOURCE_DIR) + "/tools/demo", "lists/MINE.LST", "out"};
  opt.cwd = home.string();
  opt.env = {"KESTROL_DEMO_BUILD=" + build.string()};
  PtyRun run("/bin/bash", opt);

  // A first start: the settings box, then the frame on the list that was named.
  ASSERT_TRUE(run.WaitForText("Com.prog:", 600000)) << run.output();
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("MINE.LST: /*")) << run.ScreenText();
  EXPECT_NE(run.RowText(23).find("MINE.LST: /*"), std::string::npos) << run.RowText(23);
  run.Send("\r");  // into /utils/
  ASSERT_TRUE(run.WaitForText("/utils/")) << run.ScreenText();
  ASSERT_TRUE(run.WaitQuiet());
  run.Send(key::kEnd);
  run.Send(" ");
  ASSERT_TRUE(run.WaitQuiet());
  run.Send(key::kF2);
  ASSERT_TRUE(run.WaitSaveEnded()) << run.ScreenText();
  run.Send("\r");
  run.Send(key::kF3);
  ASSERT_TRUE(run.WaitForText("Want to quit Kestrol ?")) << run.ScreenText();
  run.Send("\r");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 0);

  const std::string& out = run.output();
  EXPECT_NE(out.find("kestrol: building Kestrol in " + build.string() + "..."), std::string::npos);
  EXPECT_NE(out.find("Built target kestrol"), std::string::npos) << "cmake's progress is shown";
  EXPECT_EQ(out.find("kestrol_tests"), std::string::npos) << "the tests are not built";
  EXPECT_EQ(out.find("Could NOT find"), std::string::npos) << out;
  const std::size_t holds = out.find("kestrol: " + (home / "out").string() + " holds ");
  ASSERT_NE(holds, std::string::npos) << run.ScreenText();
  const std::string said = out.substr(holds, out.find('\n', holds) - holds);
  EXPECT_NE(said.find(" Script.CMD"), std::string::npos) << said;
  EXPECT_NE(said.find(" SCRIPT.ion"), std::string::npos) << said;

  // F2's files went to the directory given, nowhere else; the settings and history beside the
  // program in the demo's build directory.
  EXPECT_TRUE(fs::exists(home / "out/Script.CMD"));
  EXPECT_TRUE(fs::exists(home / "out/SCRIPT.ion"));
  EXPECT_FALSE(fs::exists(home / "Script.CMD"));
  EXPECT_FALSE(fs::exists(home / "lists/Script.CMD"));
  EXPECT_EQ(fs::exists(fs::path(KESTROL_SOURCE_DIR) / "Script.CMD"), scriptInSources);
  EXPECT_EQ(fs::file_size(build / "KESTROL.CFG"), 9u);
  EXPECT_TRUE(fs::exists(build / "TAGGED.LST"));
}

TEST(Demo, AMissingListIsNamedBeforeAnythingIsBuilt) {
  TempDir dir;
  PtyOptions opt;
  opt.args = {std::string(KESTROL_SOURCE_DIR) + "/tools/demo", "NOSUCH.LST"};
  opt.cwd = dir.path();
  opt.env = {"KESTROL_DEMO_BUILD=" + dir.path() + "/build"};
  PtyRun run("/bin/bash", opt);
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 1);
  EXPECT_NE(
      run.output().find("tools/demo: " + dir.path() + "/NOSUCH.LST: No such file or directory"),
      std::string::npos)
      << run.output();
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/build"));
}

}  // namespace
}  // namespace kestrol::e2e
