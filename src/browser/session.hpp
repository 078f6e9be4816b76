// Session: the program-wide state, passed explicitly. Only the main loop and Browse take the
// whole Session; every other function takes the narrowest part it needs.
#pragma once

#include <cstdint>
#include <string>

#include "filelist/block_reader.hpp"
#include "model/clock.hpp"
#include "model/entry_list.hpp"
#include "model/records.hpp"
#include "model/version.hpp"
#include "platform/files.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

struct Session {
  Session(TextScreen& screen, const FileSystem& fs, const Clock& clock)
      : screen(screen), fs(fs), clock(clock) {
    list.fs = &fs;
  }

  TextScreen& screen;
  const FileSystem& fs;
  const Clock& clock;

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
  ListFile list;  // bound to ListFileName
  ListFormat Format = ListFormat::None;

  DirIndex dirIndex;
  EntryList entries;
  TagList tags;
  // File lines untagged in the /Your.Tagged.Files/ view, whose entries carry no directory:
  // tagging such a line there again gives it back its board directory.
  UntaggedDirs untaggedInTaggedView;
  OldTagList oldTags;
  NameList pathHistory;

  Config config;

  Text80 CurrentPath = "/";
  Text80 SavedPath;
  Text80 FileSpec = "*";
  std::uint32_t TaggedCount = 0;
  std::int32_t TaggedKB = 0;
  bool TagsChanged = false;
  std::uint32_t EntryCount = 0;
  std::uint32_t CursorIndex = 1;

  bool InTaggedView = false;
  bool RestoreCursor = false;
  bool TreeRequested = false;
  bool InfoRequested = false;
  bool TreeMode = false;
  bool InfoMode = false;
  bool InOldTaggedView = false;
  bool QuitRequested = false;
};

}  // namespace kestrol
