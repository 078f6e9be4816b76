#include "app/paths.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "platform/run_error.hpp"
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

// The environment of a case: only the variables named are set.
EnvLookup Env(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> const char* {
    const auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

TEST(ChooseDataDir, BesideAPlainCopyUnlessItCannotWriteThereAlwaysTheUsersForAnInstalledOne) {
  const std::string db = UserHomeDirectory() + ".config/kestrol/";
  ASSERT_EQ(db.front(), '/');
  const struct {
    const char* name;
    bool installed, writable;
    std::map<std::string, std::string> env;
    std::string want;  // "HOMEDIR": the program's own directory
  } cases[] = {
      {"a plain copy that may write beside itself",
       false,
       true,
       {{"XDG_CONFIG_HOME", "/x/cfg"}, {"HOME", "/h"}},
       "HOMEDIR"},
      {"a plain copy that may not",
       false,
       false,
       {{"XDG_CONFIG_HOME", "/x/cfg"}},
       "/x/cfg/kestrol/"},
      {"installed, writable: XDG_CONFIG_HOME first",
       true,
       true,
       {{"XDG_CONFIG_HOME", "/x/cfg/"}, {"HOME", "/h"}},
       "/x/cfg/kestrol/"},
      {"installed, read-only", true, false, {{"XDG_CONFIG_HOME", "/x/cfg"}}, "/x/cfg/kestrol/"},
      {"installed, no XDG_CONFIG_HOME: HOME", true, true, {{"HOME", "/h"}}, "/h/.config/kestrol/"},
      {"HOME ending with a slash", true, true, {{"HOME", "/h/"}}, "/h/.config/kestrol/"},
      {"a relative XDG_CONFIG_HOME is ignored",
       true,
       true,
       {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/h"}},
       "/h/.config/kestrol/"},
      {"an empty XDG_CONFIG_HOME is ignored",
       true,
       true,
       {{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}},
       "/h/.config/kestrol/"},
      {"neither: the password database", true, true, {}, db},
      {"an empty HOME: the password database", true, true, {{"HOME", ""}}, db},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The marker is found without regard to case, as the program's other files are.
    if (c.installed) dir.Write("installed", "");
    FileSystem fs;
    if (!c.writable)
      fs.SetFault([&](FileOp op, const std::string& path) {
        return op == FileOp::Write && path == dir.path() ? EROFS : 0;
      });
    EXPECT_EQ(ChooseDataDir(fs, dir.path(), Env(c.env)), c.want == "HOMEDIR" ? dir.path() : c.want);
  }
}

}  // namespace
}  // namespace kestrol
