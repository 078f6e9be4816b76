#include "platform/files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/run_error.hpp"
#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

// Runs `op` and returns the RunError it throws; fails the test when it throws none.
template <class Op>
RunError ErrorOf(Op&& op) {
  try {
    op();
  } catch (const RunError& e) {
    return e;
  }
  ADD_FAILURE() << "no RunError";
  return RunError(0, "");
}

void ExpectNames(const RunError& e, int code, const std::string& path) {
  EXPECT_EQ(e.code(), code);
  const std::string msg = e.what();
  EXPECT_NE(msg.find(std::to_string(code)), std::string::npos) << msg;
  EXPECT_NE(msg.find(DosErrorText(code)), std::string::npos) << msg;
  EXPECT_NE(msg.find(path), std::string::npos) << msg;
}

TEST(DosErrorFromErrno, MapsTheErrnoOfEachOperation) {
  const struct {
    int err;
    FileOp op;
    int code;
  } cases[] = {
      {ENOENT, FileOp::Open, 2},    {ENOENT, FileOp::Rename, 3}, {ENOTDIR, FileOp::Open, 3},
      {EMFILE, FileOp::Open, 4},    {ENFILE, FileOp::Open, 4},   {EACCES, FileOp::Open, 5},
      {EPERM, FileOp::Write, 5},    {EROFS, FileOp::Open, 5},    {EISDIR, FileOp::Open, 5},
      {EIO, FileOp::Read, 100},     {EIO, FileOp::Seek, 100},    {EIO, FileOp::Write, 101},
      {ENOSPC, FileOp::Write, 101}, {EBADF, FileOp::Read, 103},  {ENOMEM, FileOp::Open, 203},
      {EIO, FileOp::MakeDir, 101},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.err, c.op), c.code) << "errno " << c.err;
  }
}

// Root opens anything for writing, so faults are injected or come from /dev/full and from a
// path below a regular file.
TEST(FileSystem, AFailingOperationNamesItsNumberAndFile) {
  TempDir dir;
  const std::string file = dir.Write("LIST.TXT", "some text\r\n");
  FileSystem plain;
  ExpectNames(ErrorOf([&] { plain.OpenRead(dir / "MISSING.TXT"); }), 2, dir / "MISSING.TXT");
  ExpectNames(ErrorOf([&] { plain.OpenRead(file + "/below"); }), 3, file + "/below");
  ExpectNames(ErrorOf([&] { plain.AppendFile("/dev/full", "x\r\n"); }), 5, "/dev/full");
  ExpectNames(ErrorOf([&] { plain.ReadTextLines(dir.path(), 80); }), 5, dir.path());

  const struct {
    FileOp op;
    int err, code;
  } injected[] = {{FileOp::Open, EACCES, 5},
                  {FileOp::Read, EIO, 100},
                  {FileOp::Seek, EIO, 100},
                  {FileOp::Close, EIO, 100}};
  for (const auto& c : injected) {
    SCOPED_TRACE(c.code);
    FileSystem fs;
    fs.SetFault([&](FileOp op, const std::string&) { return op == c.op ? c.err : 0; });
    ExpectNames(ErrorOf([&] {
                  ByteFile f = fs.OpenRead(file);
                  char buf[4];
                  f.Seek(0);
                  f.Read(buf, sizeof buf);
                  f.Close();
                }),
                c.code, file);
    if (c.op == FileOp::Read) {
      ExpectNames(ErrorOf([&] {
                    char buf[4];
                    fs.OpenRead(file).ReadAt(buf, sizeof buf, 0);
                  }),
                  c.code, file);
    }
  }
}

TEST(FileSystem, FileExistsMeansARegularFileThatOpensForReading) {
  TempDir dir;
  const std::string file = dir.Write("LIST.TXT", "x");
  const std::string readOnly = dir.Write("READONLY.TXT", "x");
  ::chmod(readOnly.c_str(), 0444);
  FileSystem fs;
  EXPECT_TRUE(fs.FileExists(file));
  EXPECT_TRUE(fs.FileExists(readOnly));
  EXPECT_FALSE(fs.FileExists(""));
  EXPECT_FALSE(fs.FileExists(dir / "MISSING.TXT"));
  EXPECT_FALSE(fs.FileExists(dir.path()));
  EXPECT_FALSE(fs.FileExists("/dev/null"));
  EXPECT_FALSE(fs.FileExists(file + "/below"));
  fs.SetFault([](FileOp, const std::string&) { return EACCES; });
  EXPECT_FALSE(fs.FileExists(file));
}

TEST(FileSystem, ByteFileReadsAtAnyPositionWithItsSize) {
  TempDir dir;
  FileSystem fs;
  ByteFile f = fs.OpenRead(dir.Write("DATA", "0123456789"));
  EXPECT_EQ(f.Size(), 10);
  f.Seek(7);
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, sizeof buf), 3u);
  EXPECT_EQ(std::string(buf, 3), "789");
  // ReadAt reads where it is told and leaves the position alone.
  f.Seek(2);
  EXPECT_EQ(f.ReadAt(buf, 4, 5), 4u);
  EXPECT_EQ(std::string(buf, 4), "5678");
  EXPECT_EQ(f.ReadAt(buf, sizeof buf, 8), 2u);
  EXPECT_EQ(std::string(buf, 2), "89");
  EXPECT_EQ(f.ReadAt(buf, 1, 10), 0u);
  EXPECT_EQ(f.Read(buf, 2), 2u);
  EXPECT_EQ(std::string(buf, 2), "23");
  f.Close();
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(ErrorOf([&] { f.Read(buf, 1); }).code(), dos::FileNotOpen);
  EXPECT_EQ(ErrorOf([&] { f.ReadAt(buf, 1, 0); }).code(), dos::FileNotOpen);
}

TEST(FileSystem, TextFilesReadAnyLineEndAndWriteCrLf) {
  TempDir dir;
  FileSystem fs;
  const auto lines = fs.ReadTextLines(dir.Write("T", "crlf\r\nlf\ncr\r\r\nlong line\nlast"), 4);
  EXPECT_EQ(lines, (std::vector<std::string>{"crlf", "lf", "cr", "", "long", "last"}));
  EXPECT_TRUE(fs.ReadTextLines(dir.Write("E", ""), 80).empty());
  EXPECT_EQ(JoinCrLf({"one", "two"}), "one\r\ntwo\r\n");
  EXPECT_EQ(fs.ReadBytes(dir.Write("B", std::string("\0\x01\x02\x03", 4)), 3),
            std::string("\0\x01\x02", 3));
}

TEST(FileSystem, ACtrlZIsKeptEndsTheTextOrIsDropped) {
  using Z = FileSystem::CtrlZ;
  using Lines = std::vector<std::string>;
  const struct {
    const char* bytes;
    Z mode;
    Lines want;
  } cases[] = {
      {"a\r\n\x1a"
       "b\r\n",
       Z::EndsFile,
       {"a"}},
      {"a\r\n\x1a"
       "b\r\n",
       Z::Keep,
       {"a",
        "\x1a"
        "b"}},
      // Names appended after the mark are read back, and the mark itself is no line.
      {"a\r\n\x1a\r\nb\r\n", Z::Dropped, {"a", "b"}},
      {"a\x1a\r\nb\r\n", Z::Dropped, {"a", "b"}},
      {"a\r\n\x1a"
       "b\r\n",
       Z::Dropped,
       {"a", "b"}},
      {"a\r\n\x1a\x1a", Z::Dropped, {"a"}},
      {"a\r\n\r\nb", Z::Dropped, {"a", "", "b"}},  // a line that is only empty stays one
  };
  TempDir dir;
  FileSystem fs;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(fs.ReadTextLines(dir.Write("Z", c.bytes), 80, c.mode), c.want);
  }
}

// Only regular files are read: anything else fails at once, with no wait for a writer.
TEST(FileSystem, ReadingRefusesAFifoWithoutWaiting) {
  TempDir dir;
  const std::string fifo = dir / "LIST";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  FileSystem fs;
  ExpectNames(ErrorOf([&] { fs.OpenRead(fifo); }), 5, fifo);
  ExpectNames(ErrorOf([&] { fs.ReadTextLines(fifo, 80); }), 5, fifo);
  // With a writer present the open itself succeeds: the kind of file still refuses it.
  const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ExpectNames(ErrorOf([&] { fs.ReadBytes(fifo, 9); }), 5, fifo);
  ::close(writer);
}

TEST(FileSystem, ADuplicateReadsTheFileAsOpenedWhateverBecomesOfItsName) {
  TempDir dir;
  FileSystem fs;
  const std::string path = dir.Write("LIST", "as opened");
  const ByteFile opened = fs.OpenRead(path);
  ::unlink(path.c_str());
  dir.Write("LIST", "a new file under the old name");
  for (int i = 0; i < 2; ++i) {
    ByteFile reading = opened.Duplicate();
    char buf[32] = {};
    reading.Seek(0);
    EXPECT_EQ(std::string(buf, reading.Read(buf, sizeof buf)), "as opened");
    reading.Close();  // the duplicate only: the next one still reads
  }
}

// Entries of `dir` other than `except`: a temporary file left behind shows here.
std::vector<std::string> Others(const TempDir& dir, const std::string& except) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    if (e.path().filename() != except) names.push_back(e.path().filename());
  }
  return names;
}

TEST(FileSystem, ReplaceFileSwapsInWholeOrKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.Write("KESTROL.CFG", "old contents");
  ::chmod(path.c_str(), 0640);
  FileSystem fs;
  fs.ReplaceFile(path, "new");
  EXPECT_EQ(ReadFileBytes(path), "new");
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_TRUE(Others(dir, "KESTROL.CFG").empty());

  for (FileOp failing : {FileOp::Write, FileOp::Close, FileOp::Rename}) {
    FileSystem faulty;
    faulty.SetFault([&](FileOp op, const std::string&) { return op == failing ? ENOSPC : 0; });
    EXPECT_EQ(ErrorOf([&] { faulty.ReplaceFile(path, "half a file"); }).code(), 101);
    EXPECT_EQ(ReadFileBytes(path), "new");
    EXPECT_TRUE(Others(dir, "KESTROL.CFG").empty());
  }

  fs.ReplaceFile(dir / "SCRIPT.ion", "created");
  EXPECT_EQ(ReadFileBytes(dir / "SCRIPT.ion"), "created");
}

// A save killed outright (SIGKILL, a power cut) leaves its temporary file: the next replace
// in that directory removes it, and leaves what may still be another save's or no save's.
TEST(FileSystem, AReplaceRemovesTheTemporaryFilesOfKilledSavesOnly) {
  TempDir dir;
  const auto old = [&](const std::string& name) {
    const std::string p = dir.Write(name, "left");
    const timespec times[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
    ::utimensat(AT_FDCWD, p.c_str(), times, 0);
    return p;
  };
  old(".kestrol-aB3xQ9");  // killed: nobody holds it
  const int held = ::open(old(".kestrol-Held01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);       // a save under way elsewhere
  dir.Write(".kestrol-Fresh1", "just made");  // made a moment ago, not locked yet
  old(".kestrol-longer-name");                // no temporary file of this program
  old("kestrol-aB3xQ9");
  ASSERT_EQ(::symlink("KESTROL.CFG", (dir / ".kestrol-Link01").c_str()), 0);
  FileSystem fs;
  fs.ReplaceFile(dir / "KESTROL.CFG", "new");
  const std::vector<std::string> left = Others(dir, "KESTROL.CFG");
  EXPECT_EQ(std::set<std::string>(left.begin(), left.end()),
            (std::set<std::string>{".kestrol-Held01", ".kestrol-Fresh1", ".kestrol-longer-name",
                                   "kestrol-aB3xQ9", ".kestrol-Link01"}));
  ::close(held);
}

// Root may open any file for writing, so the rule is shown by the mode bits themselves.
TEST(FileSystem, AReadOnlyFileIsNotReplaced) {
  TempDir dir;
  FileSystem fs;
  for (const mode_t mode : {0444, 0400, 0555}) {
    SCOPED_TRACE(mode);
    const std::string path = dir.Write("Script.CMD", "the user's own");
    ::chmod(path.c_str(), mode);
    ExpectNames(ErrorOf([&] { fs.ReplaceFile(path, "new script"); }), dos::AccessDenied, path);
    EXPECT_EQ(ReadFileBytes(path), "the user's own");
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_TRUE(Others(dir, "Script.CMD").empty());
    ::unlink(path.c_str());
  }
}

// Sets the umask for one test and puts the old one back.
struct UmaskGuard {
  explicit UmaskGuard(mode_t m) : old(::umask(m)) {}
  ~UmaskGuard() { ::umask(old); }
  mode_t old;
};

TEST(FileSystem, AReplacedFileTakesOnlyThePermissionBitsOfARegularFile) {
  const UmaskGuard umask(022);
  TempDir dir;
  FileSystem fs;
  const struct {
    mode_t old, want;
  } cases[] = {
      {04755, 0755},  // setuid
      {02775, 0755},  // setgid, and the umask
      {01777, 0755},  // sticky
      {0640, 0640},  {0666, 0644},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.old);
    const std::string path = dir.Write("Script.CMD", "old");
    ASSERT_EQ(::chmod(path.c_str(), c.old), 0);
    fs.ReplaceFile(path, "new");
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, c.want);
  }
  // A symbolic link is replaced by a file of its own: its target lends no mode and stays.
  const std::string target = dir.Write("target", "someone else's");
  ASSERT_EQ(::chmod(target.c_str(), 04700), 0);
  const std::string link = dir / "SCRIPT.ion";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  fs.ReplaceFile(link, "new");
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(ReadFileBytes(target), "someone else's");
}

TEST(FileSystem, AppendFileStartsALineOfItsOwnAndKeepsTheOldBytes) {
  const struct {
    const char* old;
    const char* want;
  } cases[] = {
      {"", "NEW\r\n"},
      {"OLD\r\n", "OLD\r\nNEW\r\n"},
      {"OLD", "OLD\r\nNEW\r\n"},  // the user's last line without its end
      {"OLD\n", "OLD\nNEW\r\n"},
      {"OLD\r", "OLD\rNEW\r\n"},
      {"OLD\r\n\x1a", "OLD\r\n\x1a\r\nNEW\r\n"},  // a DOS end-of-file mark stays where it was
      {"OLD\x1a", "OLD\x1a\r\nNEW\r\n"},
  };
  TempDir dir;
  FileSystem fs;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.old)));
    const std::string path = dir.Write("TAGGED.LST", c.old);
    fs.AppendFile(path, "NEW\r\n");
    EXPECT_EQ(ReadFileBytes(path), c.want);
    const auto back = fs.ReadTextLines(path, 80, FileSystem::CtrlZ::Dropped);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.back(), "NEW");
    EXPECT_EQ(back.front(), *c.old ? "OLD" : "NEW");
  }
}

// Fails the n-th write to `path` (counted from 1) with ENOSPC, or the close when n is 0.
FaultHook FailNthWrite(int n, int& writes) {
  return [n, &writes](FileOp op, const std::string& p) {
    if (!p.ends_with("TAGGED.LST")) return 0;
    if (op == FileOp::Write) return ++writes == n ? ENOSPC : 0;
    return op == FileOp::Close && n == 0 ? EIO : 0;
  };
}

TEST(FileSystem, AnAppendThatFailsPartWayLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string old = "OLD.ZIP  Monday 1 Jan 1996 - FILES.LST\r\nNO LINE END";
  std::string records;
  for (int i = 0; records.size() < 5 * 65536; ++i) {
    records += "NEW" + std::to_string(i) + ".ZIP                Friday 5 May 1995 - L\r\n";
  }
  for (const int n : {1, 2, 4, 0}) {
    SCOPED_TRACE(n == 0 ? "the close" : "write " + std::to_string(n));
    for (const bool existed : {true, false}) {
      const std::string path = dir / "TAGGED.LST";
      ::unlink(path.c_str());
      if (existed) dir.Write("TAGGED.LST", old);
      int writes = 0;
      FileSystem fs;
      fs.SetFault(FailNthWrite(n, writes));
      const RunError e = ErrorOf([&] { fs.AppendFile(path, records); });
      EXPECT_EQ(e.code(), n == 0 ? dos::ReadError : dos::WriteError);
      if (existed) {
        EXPECT_EQ(ReadFileBytes(path), old) << "byte for byte as before";
      } else {
        EXPECT_FALSE(std::filesystem::exists(path)) << "a file the append created is gone again";
      }
    }
  }
}

// Written as it is made, in many pieces over several blocks: the file gets the whole text, and
// a making that fails after blocks went out leaves the file as it was, like a failed write.
TEST(FileSystem, AStreamedReplaceOrAppendIsWholeOrNothing) {
  TempDir dir;
  const std::string old = "OLD.ZIP  Monday 1 Jan 1996 - FILES.LST\r\nNO LINE END";
  std::string records;
  for (int i = 0; records.size() < 3 * TextOut::kBlock; ++i)
    records += "N" + std::to_string(i) + "\r\n";
  struct Failed {};
  auto make = [&](bool fail) {
    return [&records, fail](TextOut& out) {
      for (std::size_t at = 0; at < records.size(); at += 7) out.append(records.substr(at, 7));
      if (fail) throw Failed{};
    };
  };
  FileSystem fs;
  const std::string script = dir.Write("SCRIPT.ion", old);
  EXPECT_THROW(fs.ReplaceFile(script, make(true)), Failed);
  EXPECT_EQ(ReadFileBytes(script), old);
  EXPECT_TRUE(Others(dir, "SCRIPT.ion").empty()) << "no temporary file is left";
  fs.ReplaceFile(script, make(false));
  EXPECT_EQ(ReadFileBytes(script), records);

  const std::string tagged = dir.Write("TAGGED.LST", old);
  auto append = [&](bool fail) {
    const auto m = make(fail);
    return fs.AppendFile(tagged, {}, [&](const FileSystem::FileTail&, TextOut& out) { m(out); });
  };
  EXPECT_THROW(append(true), Failed);
  EXPECT_EQ(ReadFileBytes(tagged), old) << "cut back to what it was";
  fs.AppendFile(tagged, {}, [](const FileSystem::FileTail&, TextOut&) {});
  EXPECT_EQ(ReadFileBytes(tagged), old) << "nothing made adds no line end either";
  EXPECT_EQ(append(false).bytes, static_cast<std::int64_t>(old.size() + 2 + records.size()));
  EXPECT_EQ(ReadFileBytes(tagged), old + "\r\n" + records);
}

TEST(FileSystem, AppendFileWritesOnlyToARegularFileOfItsOwn) {
  TempDir dir;
  FileSystem fs;
  const std::string path = dir / "TAGGED.LST";
  const std::string target = dir.Write("elsewhere", "someone else's file\r\n");
  const struct {
    const char* kind;
    std::function<int()> make;
  } cases[] = {
      {"a symbolic link", [&] { return ::symlink(target.c_str(), path.c_str()); }},
      {"a dangling symbolic link",
       [&] { return ::symlink((dir / "nothing").c_str(), path.c_str()); }},
      {"a FIFO", [&] { return ::mkfifo(path.c_str(), 0600); }},
      {"a directory", [&] { return ::mkdir(path.c_str(), 0700); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    std::filesystem::remove_all(path);
    ASSERT_EQ(c.make(), 0);
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    ExpectNames(ErrorOf([&] { fs.AppendFile(path, "NEW\r\n"); }), dos::AccessDenied, path);
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode) << "left alone";
    EXPECT_EQ(ReadFileBytes(target), "someone else's file\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "nothing"));
  }
  // A FIFO with a reader opens without waiting; its kind still refuses it, and nothing is sent.
  std::filesystem::remove_all(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ExpectNames(ErrorOf([&] { fs.AppendFile(path, "NEW\r\n"); }), dos::AccessDenied, path);
  char buf[8];
  EXPECT_LE(::read(reader, buf, sizeof buf), 0);
  ::close(reader);
}

TEST(FileSystem, ResolveNameIgnoresCaseAndPrefersTheExactSpelling) {
  TempDir dir;
  FileSystem fs;
  EXPECT_EQ(fs.ResolveName(dir.path(), "TAGGED.LST"), dir / "TAGGED.LST");
  dir.Write("tagged.lst", "");
  EXPECT_EQ(fs.ResolveName(dir.path(), "TAGGED.LST"), dir / "tagged.lst");
  dir.Write("TAGGED.LST", "");
  EXPECT_EQ(fs.ResolveName(dir.path(), "TAGGED.LST"), dir / "TAGGED.LST");
  const std::string third = fs.ResolveName(dir.path(), "Tagged.Lst");
  EXPECT_TRUE(third == dir / "tagged.lst" || third == dir / "TAGGED.LST") << third;
}

TEST(FileSystem, CreateDirectoriesMakesEveryMissingLevelPrivate) {
  TempDir dir;
  FileSystem fs;
  const std::string target = dir / ".config/kestrol/";
  fs.CreateDirectories(target, 0700);
  fs.CreateDirectories(target, 0700);  // already there: nothing to do
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string file = dir.Write("FILE", "");
  ExpectNames(ErrorOf([&] { fs.CreateDirectories(file + "/sub/"); }), 3, file);
  EXPECT_FALSE(fs.DirectoryWritable(file + "/sub/"));
  EXPECT_TRUE(fs.DirectoryWritable(dir.path()));
  fs.SetFault([](FileOp op, const std::string&) { return op == FileOp::Write ? EROFS : 0; });
  EXPECT_FALSE(fs.DirectoryWritable(dir.path()));
}

}  // namespace
}  // namespace kestrol
