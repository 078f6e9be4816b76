// The search of the whole board on screen: the box that asks for the text (/ and Alt+S), and
// the box whose bar shows the pass.
//
// The text box is drawn as the filespec editor is, with a field of 40 cells that starts empty:
// typed characters (blank to 255) are inserted at the cursor, Left, Right, Del and Backspace
// edit, Enter gives the text and Esc gives none. Each box saves the screen and restores it.
//
// The box of the search's kinds (the form with a SearchBoxSetup) also takes Up and Down, which
// recall the texts searched before (the newest first; Down past the newest gives back what was
// being typed), Tab, which turns to the next kind (text, wildcard, regular expression), and
// Alt+C, which makes case count or not. Its bottom border says the kind and the case. A
// text the setup's check finds wrong (a malformed expression) has the check's message shown
// under the field as it is typed, and Enter on it does nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/search_query.hpp"
#include "screen/draw.hpp"
#include "screen/text_screen.hpp"
#include "settings/search_history.hpp"

namespace kestrol {

inline constexpr std::size_t kSearchFieldMax = kSearchTextMax;
inline constexpr std::string_view kBoardSearchQuestion = "Search all areas for:";
inline constexpr std::string_view kTreeSearchQuestion = "Find area:";

// The text typed, or none after Esc. An empty text comes back empty.
std::optional<std::string> SearchDialog(TextScreen& s);

struct SearchBoxSetup {
  const SearchHistory* History = nullptr;  // none: nothing to recall
  // The kind and case the box opens with; its text is not used.
  SearchQuery Start;
  // What is wrong with a query, or empty: its message is shown in the box.
  std::function<std::string(const SearchQuery&)> Check;
  // Told the query after each change of its text, kind or case, with the screen behind the box
  // in place, so that it may draw there (the bar on the first line that matches); the box is
  // drawn again over what it drew, and what it drew stays when the box closes.
  std::function<void(const SearchQuery&)> Typed;
  // What the box asks, above the field.
  std::string_view Question = kBoardSearchQuestion;
};

// The query asked for, or none after Esc. An empty text comes back empty.
std::optional<SearchQuery> SearchDialog(TextScreen& s, const SearchBoxSetup& setup);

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
  // Said in the box when the pass stopped at the cap, with "Press a key" on its border, until
  // a key is pressed.
  void SayCapped(std::size_t cap);

 private:
  TextScreen& s_;
  ScreenGuard guard_;
  std::optional<ProgressBar> bar_;
  double due_ = 0;
};

}  // namespace kestrol
