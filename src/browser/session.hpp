// Session: the program-wide state, passed explicitly. Only the main loop and Browse take the
// whole Session; every other function takes the narrowest part it needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "filelist/block_reader.hpp"
#include "filelist/search.hpp"
#include "kinds/list_format.hpp"
#include "model/clock.hpp"
#include "model/entry_list.hpp"
#include "model/records.hpp"
#include "model/view.hpp"
#include "platform/files.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

// Every field is named in capitalised words, the names the state goes by everywhere (HomeDir,
// CurrentPath, TaggedCount). A list whose name is its type's (EntryList, DirIndex, TagList,
// OldTagList) is named for what it holds (Entries, Dirs, Tags, OldTags); so are the list file
// (List), its kind (Format) and the settings (Settings, a Config).
// Enter on a hit of /Search.Results/: the hit's directory shown, and how the results stood, so
// that Esc there shows them again with the bar where it was.
struct HitVisit {
  Text80 Area;
  NameList ResultsHistory;
  std::uint32_t ResultsCursor = 1;
};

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
  // File lines untagged in the /Your.Tagged.Files/ view, whose entries carry no directory:
  // tagging such a line there again gives it back its board directory.
  UntaggedDirs UntaggedInTaggedView;
  OldTagList OldTags;
  NameList PathHistory;

  Config Settings;

  Text80 CurrentPath = "/";
  // The view the browser shows: the one CurrentPath lists, or the tree or the information view
  // whose lines F5 or F6 made for the next turn of the main loop (model/view.hpp).
  View CurrentView = View::Directory;
  // Held while the Tab view is shown: CurrentPath as it was when Tab entered the view, where Tab
  // goes back to. It holds through any number of rebuilds (filespec, settings, information
  // view) until Tab is pressed again. /Your.Tagged.Files/ entered like any directory holds
  // none, and behaves as any directory does.
  std::optional<Text80> SavedPath;
  Text80 FileSpec = "*";
  // The last search of the whole board, held until the next one: its text for n and F7, its
  // hits for /Search.Results/. A hit's directory visited from the results, while it is shown.
  std::optional<SearchResults> Search;
  std::optional<HitVisit> Visit;
  // Set when the results are shown again after a visit: the entry the bar goes back to.
  std::optional<std::uint32_t> RestoreIndex;
  std::uint32_t TaggedCount = 0;
  std::int64_t TaggedBytes = 0;  // the status line shows them in kilobytes
  bool TagsChanged = false;
  std::uint32_t EntryCount = 0;
  std::uint32_t CursorIndex = 1;

  bool RestoreCursor = false;
  // Where the bar stood when a key rebuilt the view in place (saving, the settings, the
  // filespec, the multi-line switch, a reset, or the tree and information views it was left
  // for): the next run of the browser on the same path and view puts the bar back there.
  struct KeptPlace {
    Text80 Path;
    View Shown = View::Directory;
    // Each entry from the first to the bar's, as PlaceKey makes it.
    std::vector<std::string> UpToBar;
    int BarRow = 1;
  };
  std::optional<KeptPlace> Kept;
  bool QuitRequested = false;

  // The Tab view: no descending, no climbing, no Backspace, no F5, and Tab goes back.
  bool InTabView() const { return SavedPath.has_value(); }
};

}  // namespace kestrol
