// The help screen (F1): the browser's keys, each with its help text, in the box's two columns
// and the strip of the search keys. F1 (and ';', which shares its code) keeps it open; any
// other key closes it and is used up. The screen is restored.
#pragma once

#include <span>

#include "screen/keys.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

// Where a key's line stands.
enum class HelpGroup : unsigned char {
  Commands,  // the box's left column
  Moving,    // the box's right column: moving and tagging
  Search,    // the strip of the search keys: below the box where the list area has room, else
             // on the box's last inner row
  Unlisted,  // no line: the box has no room left at 25 rows
};

// One key's help: the key, its name as the box shows it ("[F1]", "*") and what it does. Keys
// of the strip standing next to each other with the same text share one label ("[n] [F7]: ").
struct KeyHelp {
  Key key;
  HelpGroup group;
  const char* name;
  const char* text;
};

// `keys` in the order they are shown, each group's lines from the top.
void HelpScreen(TextScreen& screen, std::span<const KeyHelp> keys);

}  // namespace kestrol
