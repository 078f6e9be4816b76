// The terminal given back after a long session: the cursor shows even when the
// terminal brings back a hidden one on leaving the alternate screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

namespace fs = std::filesystem;

std::string GeneratedList(const TempDir &dir,
                          const std::string &args = "-d 40 -f 15 -c 2 -l 4") {
  const fs::path genlist = fs::path(KESTROL_BINARY).parent_path() / "genlist";
  const std::string out = dir.path() + "/GEN.LST";
  const std::string cmd =
      "'" + genlist.string() + "' BBBS '" + out + "' " + args + " >/dev/null";
  if (std::system(cmd.c_str()) != 0)
    ADD_FAILURE() << cmd;
  return out;
}

// Scrolling the list makes the terminal save and restore its cursor inside the
// alternate screen; leaving that screen restores the cursor saved last, hidden,
// on terminals that keep its visibility with it. The cursor must show all the
// same once the program has ended.
TEST(TerminalRestored, TheCursorShowsAfterTheListScrolled) {
  TempDir dir;
  const std::string list = GeneratedList(dir, "-d 1 -f 40 -c 0");
  dir.Write("KESTROL.CFG",
            std::string("\x01\x01\x01\x01\x01\x00\x05\x40\x38", 9));
  PtyOptions o;
  o.args = {list};
  o.cwd = dir.path();
  const fs::path binary = fs::path(dir.path()) / "kestrol";
  fs::copy_file(KESTROL_BINARY, binary);
  PtyRun run(binary.string(), o);
  ASSERT_TRUE(run.WaitForText("<directory>")) << run.ScreenText();
  run.Send("\r"); // into the directory of 40 files
  run.WaitQuiet();
  for (int i = 0; i < 30; ++i)
    run.Send("\x1b[B");
  run.WaitQuiet();
  run.Send("\x1bOR");
  ASSERT_TRUE(run.WaitForText("Want to quit")) << run.ScreenText();
  run.Send("\r");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 0);
  ASSERT_NE(run.output().find("\x1b"
                              "7"),
            std::string::npos)
      << "the list never scrolled";
  EXPECT_TRUE(run.cursor_visible());
  EXPECT_FALSE(run.alt_screen());
}

} // namespace
} // namespace kestrol::e2e
