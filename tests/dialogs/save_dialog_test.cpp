#include "dialogs/save_dialog.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <vector>
#include <string>
#include <optional>

#include "screen/colors.hpp"
#include "support/fake_console.hpp"
#include "support/scratch.hpp"
#include "support/screen_text.hpp"

namespace kestrol {
namespace {

using testing::FileBytes;
using testing::RowText;
using testing::RowTrimmed;
using testing::ScratchDir;
using testing::Tagged;

struct SaveFixture {
  ScratchDir work;
  ScratchDir data;
  testing::FakeConsole console;
  TextScreen screen{console};
  FileSystem fs;
  testing::DateClock clock{testing::kFriday5May1995};
  Config config;
  OldTagList oldTags;
  TagList tags = Tagged({{"/a/", "ONE.ZIP    12 first"}, {"/a/", "TWO.ZIP    34 second"}});
  bool tagsChanged = true;
  ListFormat format = ListFormat::MBBS;

  SaveFixture() {
    // Something on screen that the dialog must give back.
    screen.GotoXY(1, 9);
    screen.Write(std::string(80, 'x'));
  }
  bool Save() {
    SaveTarget t{screen, fs, clock, config, format, "FILES.TXT", work.path(), data.path()};
    return SaveTags(t, tags, oldTags, tagsChanged);
  }
  // The dialog as it stood while waiting for the key.
  std::string Row(int row) const { return RowText(console.presented, row, 15, 64); }
  // What a step's row shows between column 48 and the box's right side.
  std::string Result(int row) const {
    std::string r = RowText(console.presented, row, 48, 63);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
  }
};

TEST(SaveTags, WritesAllThreeWaitsForAKeyOtherThanF1AndRestoresTheScreen) {
  SaveFixture f;
  const CellGrid before = f.screen.grid();
  f.console.Press({key::F1, Key::Char(';'), key::Up});  // F1 and ';' keep it open, Up closes it
  EXPECT_TRUE(f.Save());
  EXPECT_EQ(f.console.pending(), 0u);
  EXPECT_EQ(f.screen.grid(), before);
  EXPECT_FALSE(f.tagsChanged);

  const CellGrid& g = f.console.presented;
  EXPECT_EQ(RowText(g, 7, 17, 24), "\xb4 Save \xc3");
  EXPECT_EQ(g.Attr(18, 7), 0x1F) << "title white on blue";
  EXPECT_EQ(f.Row(9), "\xb3    Creating script file......: Done!           \xb3");
  EXPECT_EQ(f.Row(10), "\xb3    Creating script.ion file..: Done!           \xb3");
  EXPECT_EQ(f.Row(11), "\xb3    Updating tagged.lst file..: Done!           \xb3");
  EXPECT_EQ(g.Attr(48, 9), 0x4F) << "white on red";
  EXPECT_EQ(g.Attr(20, 11), 0x4F);
  // After the last step the bar is full, light blue on the box's red.
  EXPECT_EQ(RowText(g, 15, 25, 54), std::string(30, '\xdb'));
  EXPECT_EQ(g.Attr(25, 15), 0x49);

  EXPECT_EQ(f.work.Listing(), "SCRIPT.ion Script.CMD ");
  EXPECT_EQ(FileBytes(f.work / "SCRIPT.ion"), "ONE.ZIP \r\nTWO.ZIP \r\n");
  EXPECT_EQ(f.data.Listing(), "TAGGED.LST ");
  EXPECT_EQ(f.oldTags.size(), 2u);
  EXPECT_EQ(f.tags.size(), 2u) << "saving keeps the tags";
}

// A save of files TAGGED.LST holds already leaves it untouched: its step tells the bar
// nothing, and the bar is full all the same once it is done.
TEST(SaveTags, TheBarIsFullAfterEveryStepDoneThoughTaggedLstHadNothingToAdd) {
  SaveFixture f;
  f.console.Press({key::Esc, key::Esc});
  ASSERT_TRUE(f.Save());
  f.tagsChanged = true;
  ASSERT_TRUE(f.Save());
  EXPECT_EQ(f.Result(11), "Done!");
  EXPECT_EQ(f.oldTags.size(), 2u) << "nothing added the second time";
  const CellGrid& g = f.console.presented;
  EXPECT_EQ(RowText(g, 15, 25, 54), std::string(30, '\xdb'));
  EXPECT_EQ(g.Attr(54, 15), 0x49);
}

TEST(SaveTags, StepsTurnedOffAreSkipedAndWriteNothing) {
  SaveFixture f;
  f.config.MakeScriptIon = false;
  f.config.UpdateTaggedLst = false;
  f.config.ComProgram = 4;
  f.console.Press(key::Esc);
  EXPECT_TRUE(f.Save());
  EXPECT_EQ(f.Result(9), "Done!");
  EXPECT_EQ(f.Result(10), "Skiped!");
  EXPECT_EQ(f.Result(11), "Skiped!");
  EXPECT_EQ(f.work.Listing(), "Script.SLT ");
  EXPECT_EQ(f.data.Listing(), "");
  EXPECT_TRUE(f.oldTags.empty());
  // The script's bar stays as it filled: full, light blue on black.
  const CellGrid& g = f.console.presented;
  for (int col = 25; col <= 54; ++col) {
    EXPECT_EQ(g.Char(col, 15), 219) << col;
    EXPECT_EQ(g.Attr(col, 15), color::LightBlue) << col;
  }

  // With SCRIPT.ion the last, its bar is light blue on the box's red.
  SaveFixture ion;
  ion.config.UpdateTaggedLst = false;
  ion.console.Press(key::Esc);
  EXPECT_TRUE(ion.Save());
  EXPECT_EQ(ion.Result(10), "Done!");
  EXPECT_EQ(ion.Result(11), "Skiped!");
  EXPECT_EQ(RowText(ion.console.presented, 15, 25, 54), std::string(30, '\xdb'));
  EXPECT_EQ(ion.console.presented.Attr(54, 15), 0x49);
}

TEST(SaveTags, CountsTheFilesLeftOutOfTheScriptAndListsOnlyTheFetchedOnes) {
  // $BANK$.EXE is left out of a ZOC script only: sh would substitute $BANK.
  for (int comProgram : {1, 4}) {
    SCOPED_TRACE(comProgram);
    SaveFixture f;
    f.config.ComProgram = static_cast<std::uint8_t>(comProgram);
    f.tags = Tagged(
        {{"/a/", "OK.ZIP 1"}, {"/a/", "B\"AD.ZIP 1"}, {"/a/", "W^RSE 1"}, {"/a/", "$BANK$.EXE 1"}});
    f.console.Press(key::Enter);
    EXPECT_TRUE(f.Save());
    EXPECT_EQ(f.Result(9), comProgram == 1 ? "Done! 3 left out" : "Done! 2 left out");
    // SCRIPT.ion keeps every file; TAGGED.LST and OldTagList get only what the script fetches.
    EXPECT_EQ(FileBytes(f.work / "SCRIPT.ion"),
              "OK.ZIP \r\nB\"AD.ZIP \r\nW^RSE \r\n$BANK$.EXE \r\n");
    const std::string tail = std::string(34, ' ') + "Friday 5 May 1995 - FILES.TXT\r\n";
    EXPECT_EQ(FileBytes(f.data / "TAGGED.LST"),
              "OK.ZIP " + tail + (comProgram == 1 ? "" : "$BANK$.EXE" + tail.substr(3)));
    const OldTagList fetched =
        comProgram == 1 ? OldTagList{"OK.ZIP "} : OldTagList{"OK.ZIP ", "$BANK$.EXE "};
    EXPECT_EQ(f.oldTags, fetched);
  }
  EXPECT_EQ(LeftOutNote(0), "");
  EXPECT_EQ(LeftOutNote(12), " 12 out") << "what fits before the right side";
}

// A list of a family whose board's commands are unknown: a request list in place of the
// script, named after the list, and the box says so; SCRIPT.ion and TAGGED.LST as ever.
TEST(SaveTags, AFamilyListGetsARequestListInPlaceOfTheScript) {
  SaveFixture f;
  f.format = ListFormat::PCBoard;
  f.tags = Tagged({{"/1 Utils/", "PKZ204G.EXE    202574  07-24-91  PKZip"},
                   {"/1 Utils/", "BAD|NAME.ZIP       12  07-24-91  a bar in the name"}});
  f.console.Press(key::Esc);
  EXPECT_TRUE(f.Save());
  EXPECT_EQ(f.Row(9), "\xb3    Creating request list.....: Done! 1 left out\xb3");
  EXPECT_EQ(f.Row(10), "\xb3    Creating script.ion file..: Done!           \xb3");
  EXPECT_EQ(f.Row(11), "\xb3    Updating tagged.lst file..: Done!           \xb3");
  // Each file written, with its directory, together between the steps and the bar: the request
  // list, SCRIPT.ion, TAGGED.LST.
  EXPECT_EQ(f.Row(12).substr(0, 19), "\xb3    Request list: ");
  EXPECT_NE(f.Row(12).find("/FILES.REQ"), std::string::npos) << f.Row(12);
  EXPECT_NE(f.Row(13).find("/SCRIPT.ion"), std::string::npos) << f.Row(13);
  EXPECT_NE(f.Row(14).find("/TAGGED.LST"), std::string::npos) << f.Row(14);
  EXPECT_EQ(f.Row(16), "\xb3" + std::string(48, ' ') + "\xb3") << "nothing below the bar";
  EXPECT_EQ(f.work.Listing(), "FILES.REQ SCRIPT.ion ");
  EXPECT_EQ(FileBytes(f.work / "FILES.REQ"), "PKZ204G.EXE\r\n");
  EXPECT_EQ(f.oldTags, OldTagList{"PKZ204G.EXE "}) << "the name left out is not fetched";
}

struct FailCase {
  const char* failing;  // the file whose operation fails
  FileOp op;
  int err;
  int row;  // the row that shows the error
  const char* code;
};

TEST(SaveTags, AFailingStepShowsItsErrorSkipsTheRestAndKeepsTheTags) {
  const FailCase cases[] = {
      {"Script.CMD", FileOp::Write, ENOSPC, 9, "Error 101"},
      {"SCRIPT.ion", FileOp::Rename, EROFS, 10, "Error 5"},
      {"TAGGED.LST", FileOp::Write, ENOSPC, 11, "Error 101"},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.failing);
    SaveFixture f;
    const std::string failing = c.failing;
    f.fs.SetFault([&](FileOp op, const std::string& path) {
      return op == c.op && path.ends_with(failing) ? c.err : 0;
    });
    const CellGrid before = f.screen.grid();
    f.console.Press(key::Enter);
    EXPECT_FALSE(f.Save());
    EXPECT_TRUE(f.tagsChanged);
    EXPECT_EQ(f.tags.size(), 2u);
    EXPECT_EQ(f.screen.grid(), before);
    for (int row = 9; row <= 11; ++row) {
      const std::string want = row < c.row ? "Done!" : row == c.row ? c.code : "Skiped!";
      EXPECT_EQ(f.Result(row), want) << row;
    }
    EXPECT_NE(RowTrimmed(f.console.presented, 13)
                  .find(c.err == ENOSPC ? "Disk write error" : "Access denied"),
              std::string::npos);
    EXPECT_NE(f.Row(14).find(failing), std::string::npos) << "the file is named: " << f.Row(14);
    EXPECT_EQ(f.work.Listing().find(".kestrol"), std::string::npos) << "no temporary left";
    EXPECT_TRUE(f.oldTags.empty()) << "nothing was appended to TAGGED.LST";
  }
}

// Root may write any file, so the protection is shown by the mode bits alone.
TEST(SaveTags, AReadOnlyFileIsNotReplacedAndItsRowShowsError5AndTheFile) {
  const struct {
    int comProgram;
    const char* file;
    int row;
  } cases[] = {
      {1, "Script.CMD", 9},
      {2, "Script.SCR", 9},
      {4, "Script.SLT", 9},
      {1, "SCRIPT.ion", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    SaveFixture f;
    f.config.ComProgram = static_cast<std::uint8_t>(c.comProgram);
    const std::string path = f.work.Write(c.file, "the user's own");
    ::chmod(path.c_str(), 0444);
    f.console.Press(key::Enter);
    EXPECT_FALSE(f.Save());
    EXPECT_EQ(f.Result(c.row), "Error 5");
    EXPECT_EQ(FileBytes(path), "the user's own");
    EXPECT_NE(RowTrimmed(f.console.presented, 13).find("Access denied"), std::string::npos);
    EXPECT_NE(f.Row(14).find(c.file), std::string::npos) << f.Row(14);
    EXPECT_TRUE(f.tagsChanged);
  }
}

// A path too long for the box keeps its end, the file's name, and stops before the right side.
TEST(SaveTags, ALongPathIsShortenedToFitTheBox) {
  SaveFixture f;
  const std::string deep = f.work / (std::string(70, 'd') + "/");
  std::filesystem::create_directory(deep);
  const std::string path = deep + "Script.CMD";
  std::ofstream(path) << "old";
  ::chmod(path.c_str(), 0444);
  SaveTarget t{f.screen,         f.fs,        f.clock, f.config,
               ListFormat::BBBS, "FILES.TXT", deep,    f.data.path()};
  f.console.Press(key::Enter);
  EXPECT_FALSE(SaveTags(t, f.tags, f.oldTags, f.tagsChanged));
  const std::string row = f.Row(14);
  EXPECT_EQ(row.front(), '\xb3');
  EXPECT_EQ(row.back(), '\xb3') << "the box's right side stays";
  EXPECT_EQ(row.substr(5, 3), "...") << row;
  EXPECT_EQ(row.substr(row.size() - 11, 10), "Script.CMD") << row;
}

// Sets an environment variable for as long as it lives.
class EnvSet {
 public:
  EnvSet(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvSet() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SaveTags, ADirectoryThatCannotBeWrittenOffersAnotherAndWritesThere) {
  const struct {
    const char* name;
    std::vector<Key> keys;
    bool saved;
    bool inOther;  // written into the directory offered
  } cases[] = {
      {"Enter takes the directory offered", {key::Enter, key::Esc}, true, true},
      {"Esc gives up the save", {key::Esc}, false, false},
      {"one that cannot be written either is refused",
       {Key::Char('/'), Key::Char('n'), Key::Char('o'), key::Enter, key::Esc},
       false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveFixture f;
    ScratchDir other;
    EnvSet download("XDG_DOWNLOAD_DIR", other.path());
    f.work.Write("plainfile", "");
    const std::string unwritable = f.work / "plainfile/";
    std::string kept = "unchanged";
    SaveTarget t{f.screen, f.fs, f.clock, f.config, ListFormat::BBBS, "FILES.TXT", unwritable,
                 f.data.path(), &kept};
    for (const Key k : c.keys) f.console.Press(k);
    EXPECT_EQ(SaveTags(t, f.tags, f.oldTags, f.tagsChanged), c.saved);
    EXPECT_EQ(f.console.pending(), 0u);
    EXPECT_EQ(f.tagsChanged, !c.saved);
    EXPECT_EQ(f.work.Listing(), "plainfile ");
    EXPECT_EQ(other.Listing(), c.inOther ? "SCRIPT.ion Script.CMD " : "");
    EXPECT_EQ(kept, c.inOther ? other.path() : "unchanged") << "kept for the next save";
    if (c.inOther) {
      EXPECT_EQ(FileBytes(other / "SCRIPT.ion"), "ONE.ZIP \r\nTWO.ZIP \r\n") << "whole";
      EXPECT_NE(f.Row(12).find(other.path() + "Script.CMD"), std::string::npos) << f.Row(12);
      EXPECT_EQ(f.data.Listing(), "TAGGED.LST ") << "TAGGED.LST stays where it lives";
    } else {
      // The question as it stood at the last key.
      EXPECT_EQ(RowText(f.console.presented, 9, 20, 50), "Cannot write in this directory:");
      EXPECT_NE(RowText(f.console.presented, 10, 20, 63).find("plainfile"), std::string::npos);
      // The field from column 20, a blank cell on each side of it within the box.
      const std::string field = RowText(f.console.presented, 13, 15, 64);
      EXPECT_EQ(field.substr(0, 5), "\xb3    ") << field;
      EXPECT_EQ(field.substr(field.size() - 3), "\xb0 \xb3") << field;
      EXPECT_EQ(f.data.Listing(), "");
    }
  }
}

// The directory passes the check but refuses the script's creation (a file system that takes
// no files, as /proc for root): the box offers another directory as for one that cannot be
// written, and writes every file whole there.
TEST(SaveTags, ADirectoryThatRefusesTheScriptOffersAnother) {
  for (const int err : {EACCES, EROFS, ENOENT, EPERM}) {
    SCOPED_TRACE(err);
    SaveFixture f;
    ScratchDir other;
    EnvSet download("XDG_DOWNLOAD_DIR", other.path());
    const std::string refusing = f.work.path();
    f.fs.SetFault([&](FileOp op, const std::string& path) {
      return op == FileOp::Open && path.starts_with(refusing) && path.ends_with("Script.CMD") ? err
                                                                                              : 0;
    });
    std::string kept;
    SaveTarget t{f.screen, f.fs,        f.clock,      f.config, ListFormat::BBBS, "FILES.TXT",
                 refusing, f.data.path(), &kept};
    f.console.Press({key::Enter, key::Esc});
    EXPECT_TRUE(SaveTags(t, f.tags, f.oldTags, f.tagsChanged));
    EXPECT_EQ(f.console.pending(), 0u);
    EXPECT_EQ(f.work.Listing(), "") << "nothing half written where it failed";
    EXPECT_EQ(other.Listing(), "SCRIPT.ion Script.CMD ");
    EXPECT_EQ(FileBytes(other / "SCRIPT.ion"), "ONE.ZIP \r\nTWO.ZIP \r\n") << "whole";
    EXPECT_EQ(kept, other.path());
    EXPECT_NE(f.Row(12).find(other.path() + "Script.CMD"), std::string::npos) << f.Row(12);
    for (int row : {9, 10, 11}) EXPECT_EQ(f.Result(row), "Done!") << row;
    EXPECT_EQ(f.oldTags.size(), 2u) << "TAGGED.LST appended once";
  }

  // Esc in the offer gives the save up: nothing written, the tags kept.
  SaveFixture f;
  ScratchDir other;
  EnvSet download("XDG_DOWNLOAD_DIR", other.path());
  f.fs.SetFault([](FileOp op, const std::string& path) {
    return op == FileOp::Open && path.ends_with("Script.CMD") ? EROFS : 0;
  });
  f.console.Press(key::Esc);
  EXPECT_FALSE(f.Save());
  EXPECT_EQ(RowText(f.console.presented, 9, 20, 50), "Cannot write in this directory:");
  EXPECT_TRUE(f.tagsChanged);
  EXPECT_EQ(other.Listing(), "");
  EXPECT_EQ(f.data.Listing(), "");
}

}  // namespace
}  // namespace kestrol
