// The end-of-program signal path of the terminal layer, in a child process: what a signal
// during a save leaves in the save's directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "screen/terminal.hpp"
#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

using testing::TempDir;

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  return names;
}

// A child that has the terminal layer's handlers and replaces `path`, stopping in the middle of
// the write, after the temporary file was made, until a signal ends it.
pid_t SaveStoppedMidWrite(const std::string& path, int ready) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  terminal::Claim(-1);
  FileSystem fs;
  fs.SetFault([ready](FileOp op, const std::string&) {
    if (op == FileOp::Write) {
      const char told = 'w';
      (void)!::write(ready, &told, 1);
      for (;;) ::pause();
    }
    return 0;
  });
  fs.ReplaceFile(path, "a script that is never finished");
  ::_exit(0);
}

TEST(EndSignals, ASaveEndedByOneLeavesTheOldFileAndNoTemporary) {
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGUSR1}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    const std::string path = dir.Write("Script.CMD", "the old script");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = SaveStoppedMidWrite(path, pipeFds[1]);
    ASSERT_GT(child, 0);
    ::close(pipeFds[1]);
    char told = 0;
    ASSERT_EQ(::read(pipeFds[0], &told, 1), 1);
    ::close(pipeFds[0]);
    EXPECT_EQ(Names(dir.path()).size(), 2u) << "the temporary file is there while it is written";
    ::kill(child, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"Script.CMD"});
    EXPECT_EQ(testing::ReadFileBytes(path), "the old script");
  }
}

}  // namespace
}  // namespace kestrol
