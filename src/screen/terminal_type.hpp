// Which terminal description the screen is drawn with: TERM's, when the terminal database has it
// and it can move the cursor; xterm-256color in place of a name the database lacks but whose
// family is known to speak xterm's language (terminals newer than the database, such as
// xterm-kitty, alacritty or foot, and tmux-direct); otherwise none, with the line that says why.
// Drawing blind on a terminal that cannot place the cursor would fill it with garbage.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestrol {

enum class TermEntry {
  Missing,   // the database has no such name
  NoCursor,  // it has, but the terminal cannot move its cursor ("dumb" and the like)
  Usable,
};

struct TermChoice {
  // The name to open the terminal with; empty when the program cannot run on it.
  std::string use;
  // Without `use`: the one line that says why. With it: a note for standard error when `use`
  // stands in for TERM, else empty.
  std::string message;
};

inline constexpr char kFallbackTerm[] = "xterm-256color";

// term: TERM's value, nothing when it is not set. lookup: what the database says of a name.
TermChoice ChooseTerminal(std::optional<std::string_view> term,
                          const std::function<TermEntry(const std::string&)>& lookup);

}  // namespace kestrol
