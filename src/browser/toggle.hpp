// Tagging in the browser: Space, Ins and '*', and the reset after Alt+N.
//
// Space on a file line flips it and gives each description line directly below it the file
// line's new state; the cursor then stands on the entry after them (or stays on the last
// entry). Space on a description line does the same for the file line it belongs to. Ins flips every file line of the view the same way and redraws the page; the cursor
// and the page stay. Each flip changes the TagList, the totals and TagsChanged, and shows the
// new totals at once.
//
// A line of the /Your.Tagged.Files/ view is untagged from, and tagged again in, the board
// directory of its record, never the view's own name: the BBBS add line needs the real one. A
// hit of /Search.Results/ is tagged in, and untagged from, the directory it is listed in.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "browser/list_view.hpp"
#include "kinds/list_format.hpp"
#include "model/records.hpp"

namespace kestrol {

struct Session;

struct TagState {
  TagList& tags;
  std::uint32_t& taggedCount;
  std::int64_t& taggedBytes;
  bool& tagsChanged;
  ListFormat format;
  std::string_view currentPath;
  std::function<void()> showStatus;  // DrawStatus with the new totals
};

// The session's tag state, its status shown with DrawStatus.
TagState TagStateOf(Session& session);

// False when the bar stood on no file line (it moved down one line, as before).
bool ToggleTag(TagState& t, ListView& view, TextScreen& screen);
// Asked every few thousand entries of Ins and '*', always at a file line, with the entries
// passed so far: true stops the walk there, every line before it flipped with its description
// lines, the totals right and the page drawn as they stand.
using WalkStop = std::function<bool(std::uint32_t walked)>;

// Returns false when the view holds no file line, and nothing changed.
bool ToggleAllTags(TagState& t, ListView& view, TextScreen& screen, EntryList& entries,
                   const WalkStop& stop = {});
// Empties the TagList and the totals; TagsChanged stays. Returns true: the view is rebuilt, so
// every entry comes back untagged.
bool ResetTags(TagState& t);

}  // namespace kestrol
