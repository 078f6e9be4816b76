// The Save dialog: writes the download script, then SCRIPT.ion, then the new TAGGED.LST lines,
// one row each, and waits for a key.
//
// Three rows of the box (rows 9, 10 and 11 at 25 rows) show each step's end: "Done!",
// "Skiped!" when the setting is off or an earlier step failed, or "Error n" with the DOS error
// number of a failing file operation (its meaning two rows below the steps, the file it failed
// on, shortened to fit, on the row after). After "Done!" of the script row, the number of files
// whose add line was left out as unsafe. A failure does not end the program: the tags stay, and
// so does TagsChanged, so that the user can save again or is asked again on quitting.
//
// When workDir cannot be written, the box says so first and offers a directory to write into
// instead (a field starting at $XDG_DOWNLOAD_DIR, else $HOME): Enter writes there, Esc gives
// the save up, nothing written and the tags kept.
//
// A list of a kind without board commands (ListKind::requestList) gets a request list in place
// of the script: the first row reads "Creating request list.....:", and once every step
// succeeded the row above that of a failure's meaning names the file written ("Request list:
// NAME.REQ"), the other files written on the rows below it, above the bar.
#pragma once

#include <functional>
#include <string>

#include "kinds/list_format.hpp"
#include "model/clock.hpp"
#include "model/progress.hpp"
#include "model/records.hpp"
#include "platform/files.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

struct SaveTarget {
  TextScreen& screen;
  const FileSystem& fs;
  const Clock& clock;
  const Config& config;
  ListFormat format;
  std::string listName;  // as TAGGED.LST records it
  std::string workDir;   // the scripts and SCRIPT.ion; "" is the current directory
  std::string dataDir;   // TAGGED.LST
  // Where a directory chosen in the box is kept for the saves after this one (the session's
  // WorkDir); none: each save asks again.
  std::string* keepChosenDir = nullptr;
  // Writes SCRIPT.ion in place of the one of `tags` and returns the path written: a shelf's,
  // of every board's tags (shelf/); none: the one of `tags` in workDir.
  std::function<std::string(const ProgressFn&)> writeScriptIon{};
  // What a directory chosen in the box becomes, returning where this save writes: a shelf's
  // makes it the whole shelf's and writes into the board's folder there (shelf/); none: the
  // directory itself.
  std::function<std::string(const std::string& chosen)> useChosenDir{};
};

// Runs the dialog and leaves the screen as it found it. Returns true when every step that ran
// succeeded; only then is TagsChanged cleared.
bool SaveTags(const SaveTarget& target, const TagList& tags, OldTagList& oldTags,
              bool& tagsChanged);

// "Done! 3 left out": the note after "Done!" for files left out of the script, cut to what
// fits before the box's right side; empty when none was.
std::string LeftOutNote(int leftOut);

}  // namespace kestrol
