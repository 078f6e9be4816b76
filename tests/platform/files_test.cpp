#include "platform/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "core/run_error.hpp"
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
  ExpectNames(ErrorOf([&] { plain.AppendFile("/dev/full", "x\r\n"); }), 101, "/dev/full");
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
  f.Close();
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(ErrorOf([&] { f.Read(buf, 1); }).code(), dos::FileNotOpen);
}

TEST(FileSystem, TextFilesReadAnyLineEndAndWriteCrLf) {
  TempDir dir;
  FileSystem fs;
  const auto lines = fs.ReadTextLines(dir.Write("T", "crlf\r\nlf\ncr\r\r\nlong line\nlast"), 4);
  EXPECT_EQ(lines, (std::vector<std::string>{"crlf", "lf", "cr", "", "long", "last"}));
  EXPECT_TRUE(fs.ReadTextLines(dir.Write("E", ""), 80).empty());
  EXPECT_EQ(fs.ReadTextLines(dir.Write("Z",
                                       "a\r\n\x1a"
                                       "b\r\n"),
                             80, true),
            (std::vector<std::string>{"a"}));
  EXPECT_EQ(JoinCrLf({"one", "two"}), "one\r\ntwo\r\n");
  EXPECT_EQ(fs.ReadBytes(dir.Write("B", std::string("\0\x01\x02\x03", 4)), 3),
            std::string("\0\x01\x02", 3));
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

TEST(FileSystem, AppendFileNeverTruncates) {
  TempDir dir;
  FileSystem fs;
  const std::string path = dir / "TAGGED.LST";
  fs.AppendFile(path, "one\r\n");
  fs.AppendFile(path, "two\r\n");
  EXPECT_EQ(ReadFileBytes(path), "one\r\ntwo\r\n");
  FileSystem faulty;
  faulty.SetFault([](FileOp op, const std::string&) { return op == FileOp::Write ? ENOSPC : 0; });
  EXPECT_EQ(ErrorOf([&] { faulty.AppendFile(path, "three\r\n"); }).code(), 101);
  EXPECT_EQ(ReadFileBytes(path), "one\r\ntwo\r\n");
}

TEST(FileSystem, AppendFileToAFifoWithoutAReaderFailsAtOnce) {
  TempDir dir;
  const std::string path = dir / "TAGGED.LST";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  FileSystem fs;
  ExpectNames(ErrorOf([&] { fs.AppendFile(path, "one\r\n"); }), 5, path);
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
