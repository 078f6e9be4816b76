// A key that does nothing where it is pressed says why: a short text on the bottom box's totals
// row, with no dialog to dismiss. It stands until the next key, mouse action or resize is read;
// then the totals come back.
#pragma once

#include <string>
#include <string_view>

#include "screen/keys.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

class StatusNote {
 public:
  // The text for the row, shown at the next Draw. An empty text says nothing.
  void Say(std::string_view text) { pending_ = text; }
  bool Pending() const { return !pending_.empty(); }
  bool Shown() const { return shown_; }
  // The pending text over the totals row, which it blanks; drawn after the totals.
  void Draw(TextScreen& s);
  // Once the next event is read: the row's labels back where a text stood. Returns true when
  // it stood, and the caller draws the totals into the labels.
  bool Withdraw(TextScreen& s);

 private:
  std::string pending_;
  bool shown_ = false;
};

// The text for a key that does nothing here, when no view or action says more: "q does nothing
// here: F3 or Alt+X quits" for q, else "<key> does nothing here: F1 lists the keys". `name` is
// the key's name as the help shows it ("[Tab]"), or empty for a key the browser has no line for.
std::string NothingHere(Key pressed, std::string_view name);

}  // namespace kestrol
