// A shelf on files of a scratch folder, run on a recording console with the real main loop and
// loader for its boards, the index built without the start-up box.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/main_loop.hpp"
#include "browser/browser_harness.hpp"
#include "browser/status_lines.hpp"
#include "browser/views.hpp"
#include "filelist/dir_index.hpp"
#include "shelf/shelf_screen.hpp"
#include "support/recording_console.hpp"
#include "support/screen_block.hpp"
#include "support/screen_text.hpp"
#include "support/temp_dir.hpp"

namespace kestrol::testing {

inline std::string Sample(const std::string& name) {
  return ReadFileBytes(std::string(KESTROL_SAMPLES_DIR) + "/" + name);
}

// A list of no kind: prose.
inline constexpr char kReadme[] =
    "These are the lists of the boards I call.\n"
    "Most of them are updated every week, some less often.\n";

class ShelfHarness {
 public:
  ShelfHarness() : console(kScreenRows) {
    place.HomeDir = dir.path();
    place.DataDir = dir.path();
    place.WorkDir = work.path();
  }

  // The shelf of the folder's files, as `kestrol DIR` makes it.
  void MakeFromFolder() {
    std::vector<ShelfFile> files;
    std::error_code ec;
    for (const std::string& p : FilesInFolder(lists.path(), ec)) {
      files.push_back({p, std::string(p.substr(p.find_last_of('/') + 1))});
    }
    shelf = MakeShelf(fs, std::move(files), "lists");
  }

  void Press(Key k) {
    if (k.extended()) {
      console.Code(Key::kExtendedLead);
      console.Code(k.code());
    } else {
      console.Code(k.code());
    }
  }
  void Press(std::initializer_list<Key> keys) {
    for (Key k : keys) Press(k);
  }
  void Text(const std::string& t) {
    for (char c : t) Press(Key::Char(static_cast<unsigned char>(c)));
  }

  // Runs the shelf on the keys given, then F3 and Enter at the shelf, and `after` (the answer
  // to the save question).
  void Run(std::initializer_list<Key> after = {}) {
    Press({key::F3, key::Enter});
    Press(after);
    RunAsIs();
  }
  // Runs the shelf on the keys given, which must end it.
  void RunAsIs() {
    BoardHooks hooks;
    hooks.BuildIndex = [this](Session& s, const BoardCount& count) {
      BuildDirIndex(s.List, s.Format, s.Dirs);
      count([this](double done, double total) {
        countTold.emplace_back(done, total);
        return 0.0;
      });
    };
    hooks.Browse = [](Session& s) {
      // The bars of long steps never come due: one would take a key queued behind (an Esc)
      // on a machine slow enough to let a small step pass 100 ms.
      s.BarClock = [] { return std::chrono::steady_clock::time_point{}; };
      DrawHeader(s.Screen, s.Format);
      RunMainLoop(s, LoadListing);
    };
    ShelfRun run{shelf, place, screen, fs, clock, hooks};
    RunShelf(run);
    EXPECT_EQ(console.pending(), 0u) << "keys left over";
  }

  // The screen as the program waited for its last key but `back` (0: the closing Enter).
  const CellGrid& Frame(std::size_t back) const {
    return console.frames.at(console.frames.size() - 1 - back);
  }

  TempDir dir, lists, work;
  RecordingConsole console;
  TextScreen screen{console};
  FileSystem fs;
  FixedClock clock;
  ShelfPlace place;
  Shelf shelf;
  // What the counting of a board's files told the start-up bar, while its index was built.
  std::vector<std::pair<double, double>> countTold;
};

}  // namespace kestrol::testing
