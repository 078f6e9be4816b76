// The search of the whole board on screen: the box that asks for the text (/ and Alt+S), and
// the box whose bar shows the pass.
//
// The text box is drawn as the filespec editor is, with a field of 40 cells that starts empty:
// typed characters (blank to 255) are inserted at the cursor, Left, Right, Del and Backspace
// edit, Enter gives the text and Esc gives none. Each box saves the screen and restores it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "screen/draw.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

inline constexpr std::size_t kSearchFieldMax = 40;

// The text typed, or none after Esc. An empty text comes back empty.
std::optional<std::string> SearchDialog(TextScreen& s);

// The bar of one pass, in a small box where the tree's box stands, up to the end of its life.
class SearchBarBox {
 public:
  explicit SearchBarBox(TextScreen& s);
  ~SearchBarBox();
  SearchBarBox(const SearchBarBox&) = delete;
  SearchBarBox& operator=(const SearchBarBox&) = delete;

  // The progress: the bar filled to `done` of `total`. Looks at the keyboard without waiting:
  // false once Esc was pressed; other keys wait for the next key read.
  bool Tell(double done, double total);
  // Said in the box when the pass stopped at the cap, until a key is pressed.
  void SayCapped(std::size_t cap);

 private:
  TextScreen& s_;
  ScreenGuard guard_;
  std::optional<ProgressBar> bar_;
  double due_ = 0;
};

}  // namespace kestrol
