// Session: the program-wide state, passed explicitly. Only the main loop and Browse take the
// whole Session; every other function takes the narrowest part it needs.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browser/navigation.hpp"
#include "browser/status_note.hpp"
#include "filelist/block_reader.hpp"
#include "filelist/search.hpp"
#include "kinds/list_format.hpp"
#include "model/clock.hpp"
#include "model/entry_list.hpp"
#include "model/progress.hpp"
#include "model/records.hpp"
#include "model/view.hpp"
#include "platform/files.hpp"
#include "screen/text_screen.hpp"
#include "settings/search_history.hpp"

namespace kestrol {

// A board opened from a shelf of boards (shelf/): Esc at its root, Esc in an area visited from
// the shelf's search and the quit keys end its main loop with Left set, so that the shelf takes
// over; the totals row adds the other boards' tags to this board's.
struct ShelfLink {
  bool OnShelf = false;
  bool Left = false;        // the main loop ended for the shelf
  bool QuitAsked = false;   // by a quit key: the shelf asks about every board's tags
  bool FromSearch = false;  // the area shown was opened from the shelf's search results
  std::uint32_t OtherCount = 0;
  std::int64_t OtherBytes = 0;
  // The shelf's SCRIPT.ion, of every board's tags, which a save writes in place of this
  // board's own (SaveTarget::writeScriptIon).
  std::function<std::string(const ProgressFn&)> WriteScriptIon;
  // A directory chosen in a save box becomes the whole shelf's (SaveTarget::useChosenDir).
  std::function<std::string(const std::string& chosen)> UseChosenDir;
};

// Every field is named in capitalised words, the names the state goes by everywhere (HomeDir,
// FileSpec, TaggedCount). A list whose name is its type's (EntryList, DirIndex, TagList,
// OldTagList) is named for what it holds (Entries, Dirs, Tags, OldTags); so are the list file
// (List), its kind (Format) and the settings (Settings, a Config).
struct Session {
  Session(TextScreen& screen, const FileSystem& files, const Clock& calendar)
      : Screen(screen), Files(files), Calendar(calendar) {
    List.fs = &files;
  }

  // What the program runs on: the screen and keyboard, the file system, the date.
  TextScreen& Screen;
  const FileSystem& Files;
  const Clock& Calendar;

  // Where things are. HomeDir holds the program (README.NOW is read there); DataDir is where
  // KESTROL.CFG and TAGGED.LST are read and written: HomeDir, or the user's own directory when
  // HomeDir is not writable. Both end with "/".
  std::string HomeDir;
  std::string DataDir;
  std::string ListFileName;
  // The list's own name: ListFileName after its last "/" or "\", in code page 437, as the path
  // line shows it and TAGGED.LST records it.
  std::string ListName;
  // Where the download script and SCRIPT.ion are written: "" is the current directory.
  std::string WorkDir;
  ListFile List;  // bound to ListFileName
  ListFormat Format = ListFormat::None;

  DirIndex Dirs;
  EntryList Entries;
  TagList Tags;
  OldTagList OldTags;

  Config Settings;

  // Where the user is, the way back and where the bar goes (browser/navigation.hpp).
  Navigation Nav;
  Text80 FileSpec = "*";
  // The last search of the whole board, held until the next one: its text for n and F7, its
  // hits for /Search.Results/.
  std::optional<SearchResults> Search;
  // The texts searched for lately (SEARCHES.TXT in DataDir), read at the first search.
  std::optional<SearchHistory> SearchTexts;
  // Said on the results' path line while the bar is on "..": how the last search ended, and a
  // history that could not be written.
  std::string SearchNote;
  // The hit n and N reached last (-1: none yet), and the end of the hits they stopped at, which
  // the same key passes next (+1 after the last, -1 before the first, 0 none).
  std::ptrdiff_t HitAt = -1;
  // The last search of the tree's directory names (/ in F5), for n and N there.
  std::optional<SearchQuery> TreeQuery;
  int HitWrapDue = 0;
  std::uint32_t TaggedCount = 0;
  std::int64_t TaggedBytes = 0;  // the status line shows them in kilobytes
  bool TagsChanged = false;
  std::uint32_t EntryCount = 0;
  std::uint32_t CursorIndex = 1;
  // Told by a listing's loader every few thousand lines while LoadUnderBar runs it (how far
  // the reading has come, of how much); false stops the loading (browser/views.hpp).
  std::function<bool(double done, double total)> LoadProgress;
  // The clock of the bars of long steps (DelayedBar): the steady clock, unless a test gives
  // its own.
  std::function<std::chrono::steady_clock::time_point()> BarClock;
  // The browser loaded the next view's entries itself (a step that Esc may stop): the main loop
  // shows them without loading again.
  bool Preloaded = false;
  // Why the last key did nothing, on the totals row until the next key (browser/status_note.hpp).
  StatusNote Note;

  bool QuitRequested = false;
  ShelfLink Shelf;
};

}  // namespace kestrol
