// Installation end to end: `cmake --install` into a fresh prefix, then the installed program
// started through its link in <prefix>/bin, as a user would start it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/pty_harness.hpp"
#include "screen/cp437.hpp"

namespace kestrol::e2e {
namespace {

namespace fs = std::filesystem;

const char kF2[] = "\x1bOQ";
const char kF3[] = "\x1bOR";
const char kF6[] = "\x1b[17~";
const char kEnd[] = "\x1b[F";

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string RightTrimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

// Runs a shell command; its output goes to `log`, which is returned when the command fails.
::testing::AssertionResult Run(const std::string& command, const fs::path& log) {
  const int status = std::system((command + " >" + log.string() + " 2>&1").c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << command << "\n" << ReadAll(log);
}

::testing::AssertionResult Install(const fs::path& prefix, const fs::path& log) {
  return Run(std::string(KESTROL_CMAKE) + " --install '" + KESTROL_BUILD_DIR + "' --prefix '" +
                 prefix.string() + "'",
             log);
}

// The first lines of README.NOW as the terminal shows them: code page 437 glyphs in UTF-8.
std::vector<std::string> ReadmeLinesShown(std::size_t count) {
  const std::string text = ReadAll(fs::path(KESTROL_SOURCE_DIR) / "README.NOW");
  std::vector<std::string> lines;
  std::string line;
  for (unsigned char c : text) {
    if (lines.size() == count) break;
    if (c == '\n') {
      lines.push_back(RightTrimmed(line));
      line.clear();
    } else if (c != '\r') {
      line += Utf8(Cp437Glyph(c));
    }
  }
  return lines;
}

// First start of a fresh installation: the settings dialog, Enter writes KESTROL.CFG, the
// frame follows.
void AcceptFirstSettings(PtyRun& run) {
  ASSERT_TRUE(run.WaitForText("Com.prog:")) << run.ScreenText();
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("BBBS-filelist")) << run.ScreenText();
}

void QuitFromTheBrowser(PtyRun& run) {
  ASSERT_TRUE(run.WaitQuiet());
  run.Send(kF3);
  ASSERT_TRUE(run.WaitForText("Want to quit Kestrol ?")) << run.ScreenText();
  run.Send("\r");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 0);
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The installed program started through its link with `env` setting the variables named and
// unsetting HOME and XDG_CONFIG_HOME otherwise, so that the test's own never count.
PtyRun StartInstalled(const fs::path& prefix, const fs::path& cwd,
                      const std::vector<std::string>& vars) {
  PtyOptions opt;
  opt.args = {"-u", "HOME", "-u", "XDG_CONFIG_HOME"};
  opt.args.insert(opt.args.end(), vars.begin(), vars.end());
  opt.args.push_back((prefix / "bin/kestrol").string());
  opt.args.push_back("BBBS.LST");
  opt.cwd = cwd.string();
  return PtyRun("/usr/bin/env", opt);
}

// Into /utils/, tags its last file, BATMENU2.ZIP, and saves with F2.
void TagAndSave(PtyRun& run) {
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("/utils/")) << run.ScreenText();
  ASSERT_TRUE(run.WaitQuiet());
  run.Send(kEnd);
  run.Send(" ");
  ASSERT_TRUE(run.WaitQuiet());
  run.Send(kF2);
  ASSERT_TRUE(run.WaitSaveEnded()) << run.ScreenText();
  run.Send("\r");
  ASSERT_TRUE(run.WaitUntil([](const PtyRun& r) {
    return r.ScreenText().find("Updating tagged.lst file..:") == std::string::npos;
  })) << run.ScreenText();
}

TEST(Install, PutsProgramReadmeAndManualInPlaceAndTheLinkFindsReadmeNow) {
  TempDir dir;
  const fs::path prefix = fs::path(dir.path()) / "prefix";
  ASSERT_TRUE(Install(prefix, fs::path(dir.path()) / "install.log"));

  const fs::path home = prefix / "lib/kestrol";
  EXPECT_EQ(Names(home), (std::vector<std::string>{"INSTALLED", "README.NOW", "kestrol"}));
  EXPECT_EQ(::access((home / "kestrol").c_str(), X_OK), 0);
  EXPECT_EQ(ReadAll(home / "README.NOW"), ReadAll(fs::path(KESTROL_SOURCE_DIR) / "README.NOW"));
  EXPECT_NE(ReadAll(home / "INSTALLED").find("~/.config/kestrol/"), std::string::npos);
  // The manual page compressed, the samples in share/kestrol/samples/.
  const fs::path unpacked = fs::path(dir.path()) / "kestrol.1";
  ASSERT_EQ(std::system(("gzip -dc '" + (prefix / "share/man/man1/kestrol.1.gz").string() + "' > '" +
                         unpacked.string() + "'")
                            .c_str()),
            0);
  EXPECT_EQ(ReadAll(unpacked), ReadAll(fs::path(KESTROL_SOURCE_DIR) / "doc/kestrol.1"));
  EXPECT_EQ(ReadAll(prefix / "share/kestrol/samples/BBBS.LST"),
            ReadAll(fs::path(KESTROL_SAMPLES_DIR) / "BBBS.LST"));
  ASSERT_TRUE(fs::is_symlink(prefix / "bin/kestrol"));
  EXPECT_EQ(fs::canonical(prefix / "bin/kestrol"), fs::canonical(home / "kestrol"));
  // A relative link keeps working when the whole prefix moves (DESTDIR staging, packages).
  EXPECT_TRUE(fs::read_symlink(prefix / "bin/kestrol").is_relative());

  // Started through the link from somewhere else entirely.
  const fs::path work = fs::path(dir.path()) / "work";
  fs::create_directory(work);
  fs::copy_file(fs::path(KESTROL_SAMPLES_DIR) / "BBBS.LST", work / "BBBS.LST");
  const fs::path config = fs::path(dir.path()) / "config";
  PtyRun run = StartInstalled(prefix, work, {"XDG_CONFIG_HOME=" + config.string()});
  AcceptFirstSettings(run);
  EXPECT_NE(run.RowText(2).find("Kestrol v1.1  BBS Offline Kestroller"), std::string::npos);

  run.Send(kF6);
  ASSERT_TRUE(run.WaitForText("README.NOW")) << run.ScreenText();
  ASSERT_TRUE(run.WaitQuiet());
  EXPECT_EQ(run.ScreenText().find("README.NOW is missing"), std::string::npos);
  const std::vector<std::string> lines = ReadmeLinesShown(6);
  ASSERT_EQ(lines.size(), 6u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(RightTrimmed(run.RowText(4 + static_cast<int>(i))), lines[i]) << "line " << i + 1;
  }
  run.Send("\x1b");
  QuitFromTheBrowser(run);
  EXPECT_EQ(fs::file_size(config / "kestrol/KESTROL.CFG"), 9u);
}

TEST(Install, AnInstalledProgramKeepsItsFilesInTheUsersConfigDirectoryWhereverItMayWrite) {
  TempDir dir;
  const fs::path prefix = fs::path(dir.path()) / "prefix";
  ASSERT_TRUE(Install(prefix, fs::path(dir.path()) / "install.log"));
  const fs::path work = fs::path(dir.path()) / "work";
  fs::create_directory(work);
  fs::copy_file(fs::path(KESTROL_SAMPLES_DIR) / "BBBS.LST", work / "BBBS.LST");
  const fs::path xdg = fs::path(dir.path()) / "xdg", user = fs::path(dir.path()) / "user";
  // The prefix is the test's own and writable: only the installation's marker decides.
  ASSERT_EQ(::access((prefix / "lib/kestrol").c_str(), W_OK), 0);
  const struct {
    const char* name;
    std::vector<std::string> vars;
    fs::path config;
    fs::path untouched;
  } cases[] = {
      {"XDG_CONFIG_HOME",
       {"XDG_CONFIG_HOME=" + xdg.string(), "HOME=" + user.string()},
       xdg / "kestrol",
       user},
      {"HOME without XDG_CONFIG_HOME", {"HOME=" + user.string()}, user / ".config/kestrol", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      PtyRun run = StartInstalled(prefix, work, c.vars);
      AcceptFirstSettings(run);
      TagAndSave(run);
      QuitFromTheBrowser(run);
    }
    struct stat cs {};
    ASSERT_EQ(::stat(c.config.c_str(), &cs), 0);
    EXPECT_EQ(cs.st_mode & 0777, 0700u);
    EXPECT_EQ(Names(c.config), (std::vector<std::string>{"KESTROL.CFG", "TAGGED.LST"}));
    EXPECT_EQ(ReadAll(c.config / "TAGGED.LST").rfind("BATMENU2.ZIP ", 0), 0u);
    // The scripts go to the current directory; the installation and its link stay as installed.
    EXPECT_TRUE(fs::exists(work / "Script.CMD"));
    EXPECT_EQ(Names(prefix / "lib/kestrol"),
              (std::vector<std::string>{"INSTALLED", "README.NOW", "kestrol"}));
    EXPECT_FALSE(fs::exists(prefix / "bin/KESTROL.CFG"));
    EXPECT_FALSE(fs::exists(work / "KESTROL.CFG"));
    if (!c.untouched.empty()) {
      EXPECT_FALSE(fs::exists(c.untouched)) << c.untouched;
    }
    fs::remove(work / "Script.CMD");
    fs::remove(work / "SCRIPT.ion");
  }
}

// A throwaway account, removed again with its group when the test ends.
class ThrowawayUser {
 public:
  ThrowawayUser(const fs::path& home, const fs::path& log)
      : name_("kestrol-e2e-" + std::to_string(::getpid())), log_(log) {
    created_ = Run("useradd -m -d '" + home.string() + "' -s /bin/sh " + name_, log_);
  }
  ~ThrowawayUser() {
    if (created_) (void)Run("userdel -f " + name_, log_);
  }
  const ::testing::AssertionResult& created() const { return created_; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  fs::path log_;
  ::testing::AssertionResult created_ = ::testing::AssertionFailure();
};

std::string FindSetpriv() {
  for (const char* p : {"/usr/bin/setpriv", "/bin/setpriv"})
    if (::access(p, X_OK) == 0) return p;
  return {};
}

TEST(Install, AnInstalledProgramKeepsSettingsAndHistoryInTheUsersOwnConfigDirectory) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to run the installed program as a throwaway user who may not "
                    "write its directory";
  const std::string setpriv = FindSetpriv();
  if (setpriv.empty()) GTEST_SKIP() << "setpriv (util-linux) is not installed";

  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);  // the user must reach both the prefix and its home
  const fs::path prefix = fs::path(dir.path()) / "prefix";
  const fs::path home = fs::path(dir.path()) / "home";
  const fs::path log = fs::path(dir.path()) / "commands.log";
  ASSERT_TRUE(Install(prefix, log));
  ThrowawayUser user(home, log);
  if (!user.created()) GTEST_SKIP() << "cannot add a user here: " << user.created().message();

  struct stat hs {};
  ASSERT_EQ(::stat(home.c_str(), &hs), 0);
  // The list is the user's own, as it would be: the test made it as root.
  const fs::path list = home / "BBBS.LST";
  fs::copy_file(fs::path(KESTROL_SAMPLES_DIR) / "BBBS.LST", list);
  ASSERT_EQ(::chown(list.c_str(), hs.st_uid, hs.st_gid), 0);

  // Neither HOME nor XDG_CONFIG_HOME: the directory must come from the password database.
  PtyOptions opt;
  opt.args = {"-u",
              "HOME",
              "-u",
              "XDG_CONFIG_HOME",
              setpriv,
              "--reuid=" + std::to_string(hs.st_uid),
              "--regid=" + std::to_string(hs.st_gid),
              "--init-groups",
              "--",
              (prefix / "bin/kestrol").string(),
              "BBBS.LST"};
  opt.cwd = home.string();
  const fs::path config = home / ".config/kestrol";
  {
    PtyRun run("/usr/bin/env", opt);
    AcceptFirstSettings(run);
    // The settings are written before anything else happens, so they are there already.
    EXPECT_EQ(fs::file_size(config / "KESTROL.CFG"), 9u);

    TagAndSave(run);
    QuitFromTheBrowser(run);
  }

  struct stat cs {};
  ASSERT_EQ(::stat(config.c_str(), &cs), 0);
  EXPECT_TRUE(S_ISDIR(cs.st_mode));
  EXPECT_EQ(cs.st_mode & 0777, 0700u);
  EXPECT_EQ(cs.st_uid, hs.st_uid);
  EXPECT_EQ(Names(config), (std::vector<std::string>{"KESTROL.CFG", "TAGGED.LST"}));
  EXPECT_EQ(ReadAll(config / "TAGGED.LST").rfind("BATMENU2.ZIP ", 0), 0u)
      << ReadAll(config / "TAGGED.LST");
  // Scripts go to the current directory; the program's own directory is left as installed.
  EXPECT_TRUE(fs::exists(home / "Script.CMD"));
  EXPECT_TRUE(fs::exists(home / "SCRIPT.ion"));
  EXPECT_EQ(Names(prefix / "lib/kestrol"),
            (std::vector<std::string>{"INSTALLED", "README.NOW", "kestrol"}));
  EXPECT_FALSE(fs::exists(prefix / "bin/KESTROL.CFG"));

  // A second start reads the settings back from there: no dialog, straight to the frame, and
  // the file fetched before is listed under /Old.Tagged.Files/.
  PtyRun again("/usr/bin/env", opt);
  ASSERT_TRUE(again.WaitForText("BBBS-filelist")) << again.ScreenText();
  ASSERT_TRUE(again.WaitQuiet());
  EXPECT_EQ(again.ScreenText().find("Com.prog:"), std::string::npos);
  again.Send(kEnd);
  again.Send("\r");
  ASSERT_TRUE(again.WaitForText("/Old.Tagged.Files/")) << again.ScreenText();
  ASSERT_TRUE(again.WaitQuiet());
  EXPECT_NE(again.ScreenText().find("BATMENU2.ZIP"), std::string::npos) << again.ScreenText();
  again.Send("\x1b");
  QuitFromTheBrowser(again);
}

}  // namespace
}  // namespace kestrol::e2e
