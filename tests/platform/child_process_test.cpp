/*
 * Checks that CommandWords cuts a command at blanks and tabs only, and that RunChild passes each
 * word on untouched and returns the exit status, or -1 for a missing program or an empty list.
 */
#include "platform/child_process.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

TEST(CommandWords, SplitOnBlanksAndTabsWithoutQuoting) {
  using W = std::vector<std::string>;
  EXPECT_EQ(CommandWords("vim"), W{"vim"});
  EXPECT_EQ(CommandWords("  code  -w\t--new-window "), (W{"code", "-w", "--new-window"}));
  EXPECT_EQ(CommandWords("'my editor'"), (W{"'my", "editor'"}));
  EXPECT_EQ(CommandWords(" \t "), W{});
}

// The arguments arrive as they were given, one each, whatever they hold: no shell reads them.
TEST(RunChild, GivesEachArgumentAsItIsAndTheExitStatusOrWhyItCouldNotRun) {
  testing::TempDir dir;
  const std::string out = dir.path() + "args";
  const std::string tricky = "a b;$(touch " + dir.path() + "hacked)'\"";
  std::string why;
  // With sh -c, the word after the script becomes $0, here the output file, and the rest become
  // "$@". printf ends each argument with '|', so a split or expanded one would show in the file.
  EXPECT_EQ(RunChild({"sh", "-c", "printf '%s|' \"$@\" > \"$0\"; exit 3", out, "+7", tricky}, &why),
            3);
  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "+7|" + tricky + "|");
  EXPECT_FALSE(std::ifstream(dir.path() + "hacked").good());
  EXPECT_EQ(RunChild({"/nonexistent/viewer", "x"}, &why), -1);
  EXPECT_NE(why.find("/nonexistent/viewer"), std::string::npos) << why;
  EXPECT_EQ(RunChild({}, &why), -1);
}

}  // namespace
}  // namespace kestrol
