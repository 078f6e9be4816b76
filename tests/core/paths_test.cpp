#include "core/paths.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "core/run_error.hpp"
#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

using testing::TempDir;

TEST(ProgramDirectory, ResolvesEverySymlinkAndEndsWithASlash) {
  TempDir dir;
  std::filesystem::create_directories(dir / "real/bin");
  const std::string program = dir.Write("real/bin/kestrol", "");
  std::filesystem::create_directory_symlink(dir / "real", dir / "linkdir");
  std::filesystem::create_symlink(dir / "linkdir/bin/kestrol", dir / "kestrol");
  const std::string want = std::filesystem::canonical(dir / "real/bin").string() + "/";
  EXPECT_EQ(ProgramDirectory(dir / "kestrol"), want);
  EXPECT_EQ(ProgramDirectory(program), want);
  try {
    ProgramDirectory(dir / "missing");
    ADD_FAILURE() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), dos::FileNotFound);
  }
}

TEST(ChooseDataDir, IsHomeDirUnlessItCannotBeWritten) {
  TempDir dir;
  FileSystem fs;
  EXPECT_EQ(ChooseDataDir(fs, dir.path()), dir.path());
  fs.SetFault([&](FileOp op, const std::string& path) {
    return op == FileOp::Write && path == dir.path() ? EROFS : 0;
  });
  const std::string home = UserHomeDirectory();
  EXPECT_EQ(home.front(), '/');
  EXPECT_EQ(home.back(), '/');
  EXPECT_EQ(ChooseDataDir(fs, dir.path()), home + ".config/kestrol/");
}

}  // namespace
}  // namespace kestrol
