#include "tagging/tagged_lst.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/run_error.hpp"
#include "support/progress_log.hpp"
#include "support/scratch.hpp"
#include "support/small_disk.hpp"
#include "tagging/tag_list.hpp"

namespace kestrol {
namespace {

using testing::FileBytes;
using testing::ScratchDir;
using testing::Tagged;
constexpr auto D = EntryKind::Description;

struct Fixture {
  ScratchDir dir;
  FileSystem fs;
  testing::DateClock clock{testing::kFriday5May1995};
  OldTagList oldTags;
  testing::ProgressLog progress;

  void Append(const TagList& tags) {
    AppendTaggedLst(tags, oldTags, "FILES.TXT", fs, dir.path(), clock, progress.Fn());
  }
};

TEST(TaggedLst, TheDateStartsInColumn42AfterTheCapitalisedName) {
  Fixture f;
  f.Append(Tagged({{"/g/", "doom.zip  2345 05-05-95 Doom"}, {"/g/", "  | shareware", D}}));
  EXPECT_EQ(FileBytes(f.dir / "TAGGED.LST"),
            "DOOM.ZIP " + std::string(32, ' ') + "Friday 5 May 1995 - FILES.TXT\r\n");
  EXPECT_EQ(f.dir.Listing(), "TAGGED.LST ");
  // The names written join OldTagList as compared, so the listings mark them at once.
  ASSERT_EQ(f.oldTags.size(), 1u);
  EXPECT_EQ(f.oldTags[0], "DOOM.ZIP ");
  // Progress counted the one file line.
  EXPECT_EQ(f.progress.told, (std::vector<std::pair<double, double>>{{1, 1}}));
}

TEST(TaggedLst, DatesAndLongNames) {
  EXPECT_EQ(DateText({2024, 12, 31, 2}), "Tuesday 31 Dec 2024");
  EXPECT_EQ(DateText({2000, 1, 1, 6}), "Saturday 1 Jan 2000");

  const std::string name41(41, 'N');
  const auto update = BuildTaggedLstUpdate(Tagged({{"/a/", name41 + " x"}, {"/a/", "BARE.ZIP"}}),
                                           {}, "L", testing::kFriday5May1995);
  EXPECT_EQ(update.text, name41 + " Friday 5 May 1995 - L\r\n" + "BARE.ZIP" + std::string(33, ' ') +
                             "Friday 5 May 1995 - L\r\n")
      << "a name of 41 characters and more stands whole; a bare name gets its blank";
}

TEST(TaggedLst, NamesAlreadyListedInCapitalsAreNotWrittenAgain) {
  Fixture f;
  const std::string old =
      "DOOM.ZIP                                 Monday 1 May 1995 - OLD.TXT\r\n"
      "quake.zip                                Monday 1 May 1995 - OLD.TXT\r\n"
      "NOBLANK.ZIP\r\n";
  f.dir.Write("TAGGED.LST", old);
  LoadTaggedLst(f.oldTags, f.fs, f.dir.path());
  EXPECT_EQ(f.oldTags, (OldTagList{"DOOM.ZIP ", "quake.zip ", "NOBLANK.ZIP"}));
  f.Append(Tagged({{"/g/", "doom.zip 1"}, {"/g/", "QUAKE.ZIP 1"}, {"/g/", "noblank.zip 1"}}));
  EXPECT_EQ(FileBytes(f.dir / "TAGGED.LST"),
            old + "QUAKE.ZIP" + std::string(32, ' ') + "Friday 5 May 1995 - FILES.TXT\r\n" +
                "NOBLANK.ZIP" + std::string(30, ' ') + "Friday 5 May 1995 - FILES.TXT\r\n")
      << "small letters in the file and a line without a blank never match";
}

TEST(TaggedLst, TwoSavesAndTwoDirectoriesWriteEachNameOnce) {
  Fixture f;
  const TagList tags = Tagged(
      {{"/a/", "ONE.ZIP 1"}, {"/b/", "ONE.ZIP 1"}, {"/b/", "one.zip 2"}, {"/b/", "TWO.ZIP 3"}});
  f.Append(tags);
  f.Append(tags);
  const std::string tail = "Friday 5 May 1995 - FILES.TXT\r\n";
  EXPECT_EQ(FileBytes(f.dir / "TAGGED.LST"),
            "ONE.ZIP" + std::string(34, ' ') + tail + "TWO.ZIP" + std::string(34, ' ') + tail);
}

TEST(TaggedLst, OnlyTheFilesTheScriptFetchesBecomeHistory) {
  Fixture f;
  const TagList tags = Tagged({{"/a/", "KEEP.ZIP 1"},
                               {"/a/", "  | its description", D},
                               {"/a/", "SKIP.ZIP 1"},
                               {"/b/", "KEEP.ZIP 1"}});
  std::vector<std::string> asked;
  AppendTaggedLst(tags, f.oldTags, "FILES.TXT", f.fs, f.dir.path(), f.clock, f.progress.Fn(),
                  [&](const TagRecord& r) {
                    asked.push_back(std::string(r.DirPath.view()) + std::string(r.Line.view()));
                    return r.DirPath == "/b/" || r.Line.view().starts_with("KEEP");
                  });
  EXPECT_EQ(asked, (std::vector<std::string>{"/a/KEEP.ZIP 1", "/a/SKIP.ZIP 1", "/b/KEEP.ZIP 1"}))
      << "asked once for each file record, descriptions passed over";
  EXPECT_EQ(FileBytes(f.dir / "TAGGED.LST"),
            "KEEP.ZIP" + std::string(33, ' ') + "Friday 5 May 1995 - FILES.TXT\r\n");
  EXPECT_EQ(f.oldTags, (OldTagList{"KEEP.ZIP "})) << "a file left out is not taken as fetched";
  EXPECT_EQ(f.progress.told.back(), std::make_pair(3.0, 3.0)) << "progress still counts every file";
}

TEST(TaggedLst, AnExistingFileOfAnyCaseIsOnlyAppendedTo) {
  Fixture f;
  f.dir.Write("tagged.lst", "kept as it was\r\n");
  LoadTaggedLst(f.oldTags, f.fs, f.dir.path());
  EXPECT_EQ(f.oldTags, (OldTagList{"kept "}));
  f.Append(Tagged({{"/a/", "NEW.ZIP 1"}}));
  EXPECT_EQ(f.dir.Listing(), "tagged.lst ");
  EXPECT_EQ(FileBytes(f.dir / "tagged.lst"), "kept as it was\r\nNEW.ZIP" + std::string(34, ' ') +
                                                 "Friday 5 May 1995 - FILES.TXT\r\n");
}

TEST(TaggedLst, AMissingFileLoadsNothingAndAFailedWriteListsNothing) {
  Fixture f;
  LoadTaggedLst(f.oldTags, f.fs, f.dir.path());
  EXPECT_TRUE(f.oldTags.empty());
  f.fs.SetFault([](FileOp op, const std::string&) { return op == FileOp::Write ? ENOSPC : 0; });
  try {
    f.Append(Tagged({{"/a/", "NEW.ZIP 1"}}));
    ADD_FAILURE() << "the write should have failed";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), dos::WriteError);
  }
  EXPECT_TRUE(f.oldTags.empty()) << "a name not written is not taken as fetched";
}

const std::string kTail = "Friday 5 May 1995 - FILES.TXT\r\n";
std::string Record(const std::string& name) {
  return name + std::string(41 - name.size(), ' ') + kTail;
}

// The user edited the file: its last line lost its end, or it ends in a DOS end-of-file mark.
TEST(TaggedLst, AppendedNamesStartALineOfTheirOwnAndAreReadBackNextTime) {
  const std::string old = "OLD.ZIP                                  Monday 1 May 1995 - OLD.LST";
  const struct {
    const char* name;
    std::string bytes;
    std::string between;  // what goes between the old bytes and the new line
  } cases[] = {
      {"no line end", old, "\r\n"},
      {"Ctrl+Z after the line end", old + "\r\n\x1a", "\r\n"},
      {"Ctrl+Z right after the text", old + "\x1a", "\r\n"},
      {"a whole last line", old + "\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.dir.Write("TAGGED.LST", c.bytes);
    LoadTaggedLst(f.oldTags, f.fs, f.dir.path());
    f.Append(Tagged({{"/g/", "new.zip 1"}}));
    EXPECT_EQ(FileBytes(f.dir / "TAGGED.LST"), c.bytes + c.between + Record("NEW.ZIP"))
        << "the old bytes stay as they were";
    OldTagList next;
    LoadTaggedLst(next, f.fs, f.dir.path());
    EXPECT_EQ(next, (OldTagList{"OLD.ZIP ", "NEW.ZIP "})) << "no Ctrl+Z in any name";
  }
}

TagList ManyTags(int n) {
  TagList tags;
  for (int i = 0; i < n; ++i)
    AppendTag(tags, "/a/", "NEW" + std::to_string(i) + ".ZIP 1", EntryKind::File);
  return tags;
}

// An append that fails part-way (the second of several writes) leaves the file byte for byte
// as it was; the retry then writes each name once.
TEST(TaggedLst, AFailedAppendLeavesTheFileAsItWasAndTheRetryWritesEachNameOnce) {
  Fixture f;
  const std::string old = Record("OLD.ZIP");
  f.dir.Write("TAGGED.LST", old);
  LoadTaggedLst(f.oldTags, f.fs, f.dir.path());
  const TagList tags = ManyTags(3000);  // about 210 KB: several writes
  int writes = 0;
  f.fs.SetFault([&](FileOp op, const std::string&) {
    return op == FileOp::Write && ++writes == 2 ? ENOSPC : 0;
  });
  try {
    f.Append(tags);
    ADD_FAILURE() << "the second write should have failed";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), dos::WriteError);
  }
  EXPECT_EQ(FileBytes(f.dir / "TAGGED.LST"), old);
  EXPECT_EQ(f.oldTags.size(), 1u);

  f.fs.SetFault(nullptr);
  f.Append(tags);
  std::string want = old;
  for (int i = 0; i < 3000; ++i) want += Record("NEW" + std::to_string(i) + ".ZIP");
  EXPECT_EQ(FileBytes(f.dir / "TAGGED.LST"), want);
  EXPECT_EQ(f.oldTags.size(), 3001u);
}

// The same on a real disk that fills up: a small tmpfs of the test's own.
TEST(TaggedLst, AFullDiskLeavesTheFileAsItWas) {
  const std::string old = Record("OLD.ZIP") + "EDITED BY HAND";
  const testing::SmallDiskRun run = testing::OnSmallDisk(64 * 1024, [&](const std::string& dir) {
    std::ofstream(dir + "TAGGED.LST", std::ios::binary) << old;
    FileSystem fs;
    const testing::DateClock clock{testing::kFriday5May1995};
    OldTagList oldTags;
    std::string outcome = "no error";
    try {
      AppendTaggedLst(ManyTags(5000), oldTags, "FILES.TXT", fs, dir, clock);
    } catch (const RunError& e) {
      outcome = "error " + std::to_string(e.code());
    }
    return outcome + " names " + std::to_string(oldTags.size()) + "\n" +
           FileBytes(dir + "TAGGED.LST");
  });
  if (!run.ran) GTEST_SKIP() << "no private tmpfs can be made here: " << run.text;
  EXPECT_EQ(run.text, "error 101 names 0\n" + old);
}

// Names with control bytes: each becomes '?', CP437 letters stay, and the name as written is the
// one compared, so neither a second save nor the next run writes it again.
TEST(TaggedLst, ControlBytesInANameAreWrittenAsQuestionMarks) {
  Fixture f;
  const TagList tags = Tagged({{"/a/", "ev\x1b]0;x\x07il.zip 1"},
                               {"/a/", "del\x7f\x01.zip 1"},
                               {"/a/", "tab\tcr\rlf.zip 1"},
                               {"/a/", "m\x84rchen.zip 1"}});
  f.Append(tags);
  const std::string want = Record("EV?]0;X?IL.ZIP") + Record("DEL??.ZIP") +
                           Record("TAB?CR?LF.ZIP") + Record("M\x84RCHEN.ZIP");
  EXPECT_EQ(FileBytes(f.dir / "TAGGED.LST"), want);
  f.Append(tags);
  OldTagList next;
  LoadTaggedLst(next, f.fs, f.dir.path());
  EXPECT_EQ(next, f.oldTags);
  AppendTaggedLst(tags, next, "FILES.TXT", f.fs, f.dir.path(), f.clock);
  EXPECT_EQ(FileBytes(f.dir / "TAGGED.LST"), want);
}

// Two sessions on one file, each started before the other saved: the second one's save leaves
// out what the first one added, and lists it.
TEST(TaggedLst, TwoSessionsOnOneFileWriteEachNameOnce) {
  const struct {
    const char* name;
    std::string before;   // the file when both started
    std::string between;  // what happens to it between the two saves, besides the first save
  } cases[] = {
      {"both read the same file", Record("OLD.ZIP"), ""},
      {"no file at the start", "", ""},
      {"put back shorter meanwhile", Record("OLD.ZIP") + Record("GONE.ZIP"), Record("OLD.ZIP")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    if (!c.before.empty()) f.dir.Write("TAGGED.LST", c.before);
    LoadTaggedLst(f.oldTags, f.fs, f.dir.path());
    OldTagList second = f.oldTags;
    if (!c.between.empty()) f.dir.Write("TAGGED.LST", c.between);
    const std::string start = FileBytes(f.dir / "TAGGED.LST");
    f.Append(Tagged({{"/a/", "ONE.ZIP 1"}, {"/a/", "TWO.ZIP 1"}}));
    AppendTaggedLst(Tagged({{"/b/", "TWO.ZIP 1"}, {"/b/", "THREE.ZIP 1"}}), second, "FILES.TXT",
                    f.fs, f.dir.path(), f.clock);
    EXPECT_EQ(FileBytes(f.dir / "TAGGED.LST"),
              start + Record("ONE.ZIP") + Record("TWO.ZIP") + Record("THREE.ZIP"));
    EXPECT_TRUE(second.Contains("ONE.ZIP ")) << "the first session's names are listed";
    // A third save of the second session reads only what came since its own.
    f.Append(Tagged({{"/a/", "FOUR.ZIP 1"}}));
    const std::size_t known = second.size();
    AppendTaggedLst(Tagged({{"/b/", "FOUR.ZIP 1"}}), second, "FILES.TXT", f.fs, f.dir.path(),
                    f.clock);
    EXPECT_EQ(second.size(), known + 1);
    EXPECT_EQ(FileBytes(f.dir / "TAGGED.LST"), start + Record("ONE.ZIP") + Record("TWO.ZIP") +
                                                   Record("THREE.ZIP") + Record("FOUR.ZIP"));
  }
}

// A board of a shelf reads the lines of its own list only, and so does its catch-up on what
// another session appended: another board's fetched files are not this board's history.
TEST(TaggedLst, ABoardCatchesUpOnItsOwnListsLinesOnly) {
  Fixture f;
  const auto line = [](const std::string& name, const std::string& list) {
    return name + std::string(41 - name.size(), ' ') + "Friday 5 May 1995 - " + list + "\r\n";
  };
  f.dir.Write("TAGGED.LST", line("OLD.ZIP", "MBBS.LST"));
  LoadTaggedLst(f.oldTags, f.fs, f.dir.path(), "BBBS.LST");
  EXPECT_TRUE(f.oldTags.empty());
  // Another session appends one line for each board.
  const std::string start =
      FileBytes(f.dir / "TAGGED.LST") + line("SAME.ZIP", "MBBS.LST") + line("MINE.ZIP", "BBBS.LST");
  f.dir.Write("TAGGED.LST", start);
  AppendTaggedLst(Tagged({{"/a/", "SAME.ZIP 1"}, {"/a/", "MINE.ZIP 1"}}), f.oldTags, "BBBS.LST",
                  f.fs, f.dir.path(), f.clock);
  EXPECT_EQ(FileBytes(f.dir / "TAGGED.LST"), start + line("SAME.ZIP", "BBBS.LST"))
      << "fetched from the other board only: fetched from this one now";
  EXPECT_TRUE(f.oldTags.Contains("MINE.ZIP "));
  EXPECT_TRUE(f.oldTags.Contains("SAME.ZIP "));
  EXPECT_EQ(f.oldTags.size(), 2u) << "nothing of the other board's lines";
}

// The lock: a session that holds the file makes the other wait, for a while, then fail with
// nothing written and nothing listed.
TEST(TaggedLst, ASaveWaitsForTheFileAnotherSessionHoldsThenGivesUp) {
  Fixture f;
  const std::string path = f.dir.Write("TAGGED.LST", Record("OLD.ZIP"));
  LoadTaggedLst(f.oldTags, f.fs, f.dir.path());
  const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  const TagList tags = Tagged({{"/a/", "NEW.ZIP 1"}});
  try {
    AppendTaggedLst(tags, f.oldTags, "FILES.TXT", f.fs, f.dir.path(), f.clock, {}, {},
                    std::chrono::milliseconds(100));
    ADD_FAILURE() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), dos::AccessDenied);
  }
  EXPECT_EQ(FileBytes(path), Record("OLD.ZIP"));
  EXPECT_EQ(f.oldTags, OldTagList{"OLD.ZIP "});
  // Let go while the save waits: it goes on.
  std::thread letGo([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::close(other);
  });
  AppendTaggedLst(tags, f.oldTags, "FILES.TXT", f.fs, f.dir.path(), f.clock);
  letGo.join();
  EXPECT_EQ(FileBytes(path), Record("OLD.ZIP") + Record("NEW.ZIP"));
}

// Two processes that read the file at once save the same names at once: each lands once.
TEST(TaggedLst, TwoProcessesSavingTheSameNamesAtOnceWriteEachOnce) {
  Fixture f;
  f.dir.Write("TAGGED.LST", Record("OLD.ZIP"));
  LoadTaggedLst(f.oldTags, f.fs, f.dir.path());
  const TagList tags = ManyTags(300);
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  pid_t children[2];
  for (pid_t& child : children) {
    child = ::fork();
    if (child == 0) {
      ::close(go[1]);
      char start = 0;
      (void)!::read(go[0], &start, 1);  // both start when the pipe closes
      try {
        AppendTaggedLst(tags, f.oldTags, "FILES.TXT", f.fs, f.dir.path(), f.clock);
      } catch (const RunError&) {
        ::_exit(2);
      }
      ::_exit(0);
    }
  }
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  std::string want = Record("OLD.ZIP");
  for (int i = 0; i < 300; ++i) want += Record("NEW" + std::to_string(i) + ".ZIP");
  EXPECT_EQ(FileBytes(f.dir / "TAGGED.LST"), want);
}

}  // namespace
}  // namespace kestrol
