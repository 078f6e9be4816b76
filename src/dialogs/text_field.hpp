// A one-line input field inside a dialog box: light shade on blue, the text in white, the
// cursor shown on the character at the editing position.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "screen/draw.hpp"
#include "screen/keys.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

struct TextField {
  CellPos at;             // the field's first cell
  std::size_t width = 0;  // cells, and the most characters it takes
  int firstChar = 32;     // the lowest character code it takes (33 turns blanks away)
  // The text starts selected, shown blue on light grey: a character typed replaces it, Del or
  // Backspace clears it, Left or Home ends the selection at its start, Right or End at its end.
  bool startSelected = false;
  // The box the field stands in, when it moves at a resize: the field moves with it.
  const BoxLayer* moves = nullptr;
};

// Edits text until Enter or Esc and returns that key's code. Left, Right, Del and Backspace
// edit; a character from field.firstChar to 255 is inserted at the cursor while there is room.
// The cursor is shown while editing and hidden again before it returns.
int EditTextField(TextScreen& s, const TextField& field, std::string& text);

// The parts of it, for a dialog that takes more keys of its own. The field's cells with the
// text, the cursor put on the character at pos (from 1):
void DrawTextField(TextScreen& s, const TextField& field, const std::string& text, std::size_t pos);
// Reads one key press and edits as above, without drawing; a key it does not take (Enter,
// Esc, Tab, Up, an F key...) is returned instead.
std::optional<Key> EditTextFieldStep(TextScreen& s, const TextField& field, std::string& text,
                                     std::size_t& pos);

}  // namespace kestrol
