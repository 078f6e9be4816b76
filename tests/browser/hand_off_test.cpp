// v, y and the whole width through the browser and the main loop, on a real BBBS list read by
// the real loader.
#include "browser/hand_off.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "browser/browser_harness.hpp"
#include "browser/views.hpp"
#include "filelist/dir_index.hpp"
#include "support/scratch.hpp"

namespace kestrol {
namespace {

using testing::RowText;
using testing::RowTrimmed;

std::string Header(const std::string& path) {
  return "Directory: " + path + " \r\n\r\n File name     Date    kB  Dlds File description\r\n" +
         " ------------ ------ ----- ---- ---------------------\r\n";
}

const std::string kLongTail = "and on to column ninety: TAIL90";

// Lines 1-4 /a/'s header, 5 DOOM1 and 6 its continuation, 7 a line of 98 columns; 8-11 /b/'s
// header, 12 B1.
std::string Board() {
  return Header("/a/") +
         " DOOM1.ZIP    960312   10     1 The first episode\r\n"
         "                                of the game\r\n"
         " LONG.ZIP     960312   20     1 A description that runs past the edge " +
         kLongTail + "\r\n" + Header("/b/") + " B1.ZIP       960312   40     1 A level pack\r\n";
}

struct Harness : testing::BrowserHarness {
  explicit Harness(int cols = kScreenCols) : BrowserHarness(kScreenRows, cols) {
    session.Format = ListFormat::BBBS;
    session.WorkDir = session.DataDir = dir.path();
    session.List.fs = &fs;
    session.List.name = session.ListFileName = dir.Write("LIST.TXT", Board());
    BuildDirIndex(session.List, ListFormat::BBBS, session.Dirs);
    loader = LoadListing;
  }
  // F3, Yes, and No to saving the tags.
  void QuitWithoutSaving() {
    Press(key::F3);
    Press(key::Enter);
    Press('n');
    Run(false);
  }
  // Clicks list row p (1 is screen row 4).
  void Row(int p) { Mouse(MouseEvent::Action::Click, 1, 3 + p); }
  testing::ScratchDir dir;
};

// The viewer, a script that writes its arguments, a line per run.
struct Recorder {
  explicit Recorder(const testing::ScratchDir& dir)
      : file(dir.path() + "args.txt"),
        script(dir.Write("viewer.sh", "#!/bin/sh\necho \"$@\" >> '" + file + "'\n")) {
    ::chmod(script.c_str(), 0755);
  }
  std::vector<std::string> Runs() const {
    std::ifstream in(file);
    std::vector<std::string> runs;
    for (std::string line; std::getline(in, line);) runs.push_back(line);
    return runs;
  }
  std::string file, script;
};

TEST(HandOffKeys, VOpensTheListAtTheLineUnderTheBarInEveryKindOfEntry) {
  Harness h;
  const Recorder viewer(h.dir);
  ::setenv("VISUAL", (viewer.script + " -w").c_str(), 1);
  h.Press('v');  // on "a": its header
  h.Press(key::Down);
  h.Press('v');  // on "b"
  h.Press(key::Up);
  h.Press(key::Enter);
  h.Row(2);
  h.Press('v');  // DOOM1
  h.Row(3);
  h.Press('v');  // its continuation line
  h.Row(4);
  h.Press('v');  // the long line
  h.Press(key::Space);
  h.Press(key::Tab);
  h.Press('v');  // in the tagged view: LONG.ZIP's area
  h.QuitWithoutSaving();
  ::unsetenv("VISUAL");
  const std::string list = h.session.ListFileName;
  std::vector<std::string> want;
  for (const int line : {1, 8, 5, 6, 7, 1})
    want.push_back("-w +" + std::to_string(line) + " " + list);
  EXPECT_EQ(viewer.Runs(), want);
  EXPECT_EQ(h.console.handOvers, 6);
}

// The lines of /Old.Tagged.Files/ and of README.NOW are those files', not the list's: v opens
// the file the view shows at the bar's line, and says why not when that file is not on disk.
TEST(HandOffKeys, VOpensTaggedLstOrReadmeNowAtTheBarsLineWhereTheyAreOnDisk) {
  for (const bool onDisk : {true, false}) {
    SCOPED_TRACE(onDisk);
    Harness h;
    h.session.HomeDir = h.dir.path();
    std::string tagged, readme;
    if (onDisk) {
      tagged =
          h.dir.Write("TAGGED.LST", "ONE.ZIP  Friday\r\nTWO.ZIP  Friday\r\nTHREE.ZIP  Friday\r\n");
      readme = h.dir.Write("README.NOW", "Kestrol\r\nsecond\r\nthird\r\n");
    }
    const Recorder viewer(h.dir);
    ::setenv("VISUAL", viewer.script.c_str(), 1);
    h.Press(key::End);
    h.Press(key::Enter);  // /Old.Tagged.Files/
    h.Press(key::Down);
    h.Press(key::Down);
    h.Press('v');  // on TWO.ZIP, its second line
    const int inHistoryNext = h.Press(key::F6);
    h.Press(key::Down);
    h.Press(key::Down);
    h.Press('v');  // on its third line
    const int inInfoNext = h.Press(key::Esc);
    h.Run();
    ::unsetenv("VISUAL");
    if (onDisk) {
      EXPECT_EQ(viewer.Runs(), (std::vector<std::string>{"+2 " + tagged, "+3 " + readme}));
      EXPECT_EQ(testing::TotalsRowText(h.Before(inHistoryNext)).substr(0, 6), "Files:");
    } else {
      EXPECT_TRUE(viewer.Runs().empty());
      EXPECT_EQ(testing::TotalsRowText(h.Before(inHistoryNext)),
                "No TAGGED.LST yet: v has no file to open");
      EXPECT_EQ(testing::TotalsRowText(h.Before(inInfoNext)),
                "README.NOW is not on disk: v has no file to open");
    }
    EXPECT_EQ(h.console.handOvers, onDisk ? 2 : 0);
  }
}

// A hit of the search keeps its line: v opens there, and a wide screen shows it whole.
TEST(HandOffKeys, AHitOfTheSearchOpensAtItsOwnLineAndShowsWhole) {
  Harness h(140);
  const Recorder viewer(h.dir);
  ::setenv("VISUAL", viewer.script.c_str(), 1);
  h.Press('/');
  h.Text("LONG");
  h.Press(key::Enter);
  const int onHit = h.Press(key::Down);
  h.Press('v');
  h.Run();
  ::unsetenv("VISUAL");
  EXPECT_EQ(viewer.Runs(), std::vector<std::string>{"+7 " + h.session.ListFileName});
  const CellGrid& g = h.Before(onHit + 1);
  EXPECT_NE(RowText(g, 5, 1, g.cols()).find(kLongTail), std::string::npos) << RowText(g, 5, 1, 140);
}

TEST(HandOffKeys, TheViewerIsVisualElseEditorElsePagerElseLess) {
  using W = std::vector<std::string>;
  const struct {
    const char *visual, *editor, *pager;
    W want;
  } cases[] = {
      {"vi", "nano", "more", {"vi"}},
      {nullptr, "code -w", "more", {"code", "-w"}},
      {"  ", nullptr, "most", {"most"}},  // a variable of blanks names nothing
      {nullptr, nullptr, nullptr, {"less"}},
  };
  for (const auto& c : cases) {
    const EnvFn env = [&](const char* name) -> const char* {
      if (std::string_view(name) == "VISUAL") return c.visual;
      if (std::string_view(name) == "EDITOR") return c.editor;
      if (std::string_view(name) == "PAGER") return c.pager;
      return nullptr;
    };
    EXPECT_EQ(ViewerCommand(env), c.want);
  }
  EXPECT_EQ(HandOffArgs({"less"}, 12, "-rf.lst"), (W{"less", "+12", "./-rf.lst"}));
  EXPECT_EQ(HandOffArgs({"vi"}, 1, "a b;c.lst"), (W{"vi", "+1", "a b;c.lst"}));
}

TEST(HandOffKeys, YCopiesTheNameUnderTheBarOrEveryTaggedNameAndSaysWhatItDid) {
  Harness h;
  h.console.takesClipboard = true;
  h.Press('y');  // "a"
  h.Press(key::Enter);
  h.Press('y');  // ".": no name
  const int refused = h.Press(key::Down);
  h.Press('y');  // DOOM1
  const int copied = h.Press(key::Space);
  h.Row(3);
  h.Press('y');  // its continuation: DOOM1 again
  h.Row(4);
  h.Press(key::Space);
  h.Press(key::Tab);
  h.Press('y');
  const int many = h.Press(key::Tab);
  h.QuitWithoutSaving();
  EXPECT_EQ(h.console.copied,
            (std::vector<std::string>{"a", "DOOM1.ZIP", "DOOM1.ZIP", "DOOM1.ZIP\nLONG.ZIP"}));
  const int totals = testing::kGeometry.TotalsRow();
  EXPECT_EQ(RowTrimmed(h.Before(refused), totals).substr(2, 27), "No file name here to copy  ");
  EXPECT_EQ(RowTrimmed(h.Before(copied), totals).substr(2, 19), "Copied DOOM1.ZIP   ");
  EXPECT_EQ(RowTrimmed(h.Before(many), totals).substr(2, 17), "Copied 2 names   ");
}

TEST(HandOffKeys, YOnATerminalWithoutOsc52SaysItCannot) {
  Harness h;
  const int after = h.Press('y');
  h.Press(key::Down);
  h.Run();
  EXPECT_TRUE(h.console.copied.empty());
  EXPECT_EQ(RowTrimmed(h.Before(after + 1), testing::kGeometry.TotalsRow()).substr(2, 58),
            "This terminal takes no copy (OSC 52): nothing was copied  ");
}

// From 100 columns a line runs to the right edge; at 80 it is cut there as always.
TEST(WholeWidth, ALongLineShowsWholeOnAWideScreenAndCutAt80) {
  for (const int cols : {80, 99, 100, 140}) {
    SCOPED_TRACE(cols);
    Harness h(cols);
    h.Press(key::Enter);
    const int in = h.Press(key::Down);
    h.Run();
    const std::string row = testing::RowText(h.Before(in), 7, 1, h.Before(in).cols());
    const std::size_t tail = row.find(kLongTail);
    EXPECT_EQ(h.Before(in).cols(), cols >= 100 ? cols : 80);
    if (cols >= 100) {
      EXPECT_NE(tail, std::string::npos) << row;
    } else {
      EXPECT_EQ(tail, std::string::npos) << row;
      EXPECT_EQ(row.substr(70, 10), Board().substr(Board().find(" LONG.ZIP") + 71, 10));
    }
  }
}

}  // namespace
}  // namespace kestrol
