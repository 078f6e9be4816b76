#include "screen/terminal_type.hpp"

namespace kestrol {

namespace {

constexpr char kNeeds[] = "Kestrol needs a terminal that can move the cursor: TERM is ";

// Terminals that speak xterm's sequences, newer than many terminal databases: the name itself
// or the name followed by '-' and a variant.
constexpr std::string_view kXtermFamilies[] = {
    "xterm",   "alacritty", "foot",    "kitty", "tmux", "screen", "rxvt",   "wezterm", "ghostty",
    "contour", "st",        "konsole", "gnome", "vte",  "iterm",  "iterm2", "mintty",  "putty",
};

bool InXtermFamily(std::string_view name) {
  for (std::string_view f : kXtermFamilies) {
    if (name == f) return true;
    if (name.size() > f.size() && name.starts_with(f) && name[f.size()] == '-') return true;
  }
  return false;
}

}  // namespace

TermChoice ChooseTerminal(std::optional<std::string_view> term,
                          const std::function<TermEntry(const std::string&)>& lookup) {
  if (!term || term->empty()) return {"", std::string(kNeeds) + "not set."};
  const std::string name(*term);
  const std::string quoted = "\"" + name + "\"";
  switch (lookup(name)) {
    case TermEntry::Usable:
      return {name, ""};
    case TermEntry::NoCursor:
      return {"", kNeeds + quoted + "."};
    case TermEntry::Missing:
      break;
  }
  if (InXtermFamily(name) && lookup(kFallbackTerm) == TermEntry::Usable) {
    return {kFallbackTerm, "Kestrol: TERM " + quoted +
                               " is not in this system's terminal database; drawing for " +
                               kFallbackTerm + " instead."};
  }
  return {"", kNeeds + quoted + ", which this system's terminal database does not know."};
}

}  // namespace kestrol
