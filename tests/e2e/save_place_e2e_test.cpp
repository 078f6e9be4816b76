// Saving where the user chooses, end to end: a working directory that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "e2e/press.hpp"
#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SavePlace, AWorkingDirectoryThatCannotBeWrittenOffersTheDownloadsAndWritesThere) {
  Installation inst(KESTROL_BINARY);
  TempDir downloads;
  PtyOptions o = inst.Options(std::string(KESTROL_SAMPLES_DIR) + "/BBBS.LST");
  o.env = {"XDG_DOWNLOAD_DIR=" + downloads.path()};
  // Root writes into any directory whatever its mode: there the working directory is given by
  // --workdir as one inside a plain file, which nobody can write into.
  const bool root = ::geteuid() == 0;
  if (root) {
    std::ofstream(inst.work() + "/plainfile") << "";
    o.args.insert(o.args.begin(), {"--workdir", inst.work() + "/plainfile/"});
  } else {
    ASSERT_EQ(::chmod(inst.work().c_str(), 0555), 0);
  }
  PtyRun run(inst.binary(), o);
  ASSERT_TRUE(run.WaitForText("BBBS-filelist")) << run.ScreenText();
  ASSERT_TRUE(Press(run, key::kEnter, "CALC42.ARJ"));
  ASSERT_TRUE(Press(run, "*", "Files: 4"));
  ASSERT_TRUE(Press(run, key::kF2, "Cannot write in this directory:")) << run.ScreenText();
  EXPECT_NE(run.ScreenText().find(downloads.path()), std::string::npos) << "the field's start";
  // TAGGED.LST is named last, once every file is written.
  ASSERT_TRUE(Press(run, key::kEnter, "/TAGGED.LST")) << run.ScreenText();
  for (int row : {9, 10, 11}) EXPECT_EQ(run.Text(48, row, 5), "Done!") << row;
  EXPECT_NE(run.RowText(12).find("/Script.CMD"), std::string::npos) << run.RowText(12);
  EXPECT_NE(run.RowText(13).find("/SCRIPT.ion"), std::string::npos) << run.RowText(13);
  EXPECT_NE(run.RowText(14).find("/TAGGED.LST"), std::string::npos) << run.RowText(14);

  const std::string script = ReadAll(downloads.path() + "/Script.CMD");
  const std::string ion = ReadAll(downloads.path() + "/SCRIPT.ion");
  EXPECT_EQ(Count(script, "send \"add /utils/"), 4) << script;
  EXPECT_NE(script.find("send \"hget ^M\""), std::string::npos) << "the script whole";
  EXPECT_TRUE(script.ends_with("\r\n"));
  EXPECT_EQ(Count(ion, "\r\n"), 4) << ion;  // a line a file
  EXPECT_EQ(ion.substr(0, 12), "TXTVIEW3.ZIP");
  EXPECT_FALSE(inst.WorkFile("Script.CMD").has_value());
  EXPECT_TRUE(inst.HomeFile("TAGGED.LST").has_value());

  // The next save goes there at once. (The box covered TXTVIEW3.ZIP's description.)
  ASSERT_TRUE(Press(run, key::kRight, "Text viewer for huge files")) << run.ScreenText();
  ASSERT_EQ(run.ScreenText().find("/TAGGED.LST"), std::string::npos);
  ASSERT_TRUE(Press(run, key::kF2, "/TAGGED.LST")) << run.ScreenText();
  EXPECT_EQ(run.ScreenText().find("Cannot write"), std::string::npos);
  EXPECT_NE(run.RowText(12).find("/Script.CMD"), std::string::npos) << run.RowText(12);

  run.Send(key::kRight);
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  run.Send(key::kEnter);
  ASSERT_TRUE(run.WaitExit());
  if (!root) ::chmod(inst.work().c_str(), 0755);
}

TEST(SavePlace, WorkdirSetsWhereTheScriptsGoFromTheStart) {
  Installation inst(KESTROL_BINARY);
  TempDir elsewhere;
  PtyOptions o = inst.Options(std::string(KESTROL_SAMPLES_DIR) + "/BBBS.LST");
  o.args.insert(o.args.begin(), "--workdir=" + elsewhere.path());  // no "/" at its end
  PtyRun run(inst.binary(), o);
  ASSERT_TRUE(run.WaitForText("BBBS-filelist")) << run.ScreenText();
  ASSERT_TRUE(Press(run, key::kEnter, "CALC42.ARJ"));
  ASSERT_TRUE(Press(run, "*", "Files: 4"));
  ASSERT_TRUE(Press(run, key::kF2, "/TAGGED.LST")) << run.ScreenText();
  EXPECT_EQ(run.ScreenText().find("Cannot write"), std::string::npos);
  EXPECT_EQ(Count(ReadAll(elsewhere.path() + "/SCRIPT.ion"), "\r\n"), 4);
  EXPECT_TRUE(ReadAll(elsewhere.path() + "/Script.CMD").ends_with("\r\n"));
  EXPECT_FALSE(inst.WorkFile("Script.CMD").has_value());
  run.Send(key::kRight);
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  run.Send(key::kEnter);
  ASSERT_TRUE(run.WaitExit());
}

// /proc passes root's check of a directory that can be written, yet creates no file: the box
// offers another directory, as for one that cannot be written, and writes every file there.
TEST(SavePlace, ADirectoryThatRefusesTheScriptOffersAnotherAsRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's write check passes /proc";
  Installation inst(KESTROL_BINARY);
  TempDir downloads;
  PtyOptions o = inst.Options(std::string(KESTROL_SAMPLES_DIR) + "/BBBS.LST");
  o.env = {"XDG_DOWNLOAD_DIR=" + downloads.path()};
  o.args.insert(o.args.begin(), {"--workdir", "/proc"});
  PtyRun run(inst.binary(), o);
  ASSERT_TRUE(run.WaitForText("BBBS-filelist")) << run.ScreenText();
  ASSERT_TRUE(Press(run, key::kEnter, "CALC42.ARJ"));
  ASSERT_TRUE(Press(run, "*", "Files: 4"));
  ASSERT_TRUE(Press(run, key::kF2, "Cannot write in this directory:")) << run.ScreenText();
  EXPECT_NE(run.RowText(10).find("/proc"), std::string::npos) << run.RowText(10);
  ASSERT_TRUE(Press(run, key::kEnter, "/TAGGED.LST")) << run.ScreenText();
  for (int row : {9, 10, 11}) EXPECT_EQ(run.Text(48, row, 5), "Done!") << row;
  EXPECT_EQ(Count(ReadAll(downloads.path() + "/SCRIPT.ion"), "\r\n"), 4);
  EXPECT_TRUE(ReadAll(downloads.path() + "/Script.CMD").ends_with("\r\n"));
  run.Send(key::kRight);
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  run.Send(key::kEnter);
  ASSERT_TRUE(run.WaitExit());
}

}  // namespace
}  // namespace kestrol::e2e
