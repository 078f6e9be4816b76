#include "screen/terminal_type.hpp"

#include <gtest/gtest.h>

#include <map>

namespace kestrol {
namespace {

// A terminal database holding xterm-256color, vt100 and dumb (which cannot move the cursor).
TermEntry Lookup(const std::string& name) {
  static const std::map<std::string, TermEntry> db = {{"xterm-256color", TermEntry::Usable},
                                                      {"vt100", TermEntry::Usable},
                                                      {"dumb", TermEntry::NoCursor}};
  const auto it = db.find(name);
  return it == db.end() ? TermEntry::Missing : it->second;
}

TEST(ChooseTerminal, KnownNamesFallbackFamiliesAndRefusals) {
  const std::string needs = "Kestrol needs a terminal that can move the cursor: TERM is ";
  const struct {
    std::optional<std::string_view> term;
    TermChoice want;
  } cases[] = {
      {"vt100", {"vt100", ""}},
      {"xterm-256color", {"xterm-256color", ""}},
      {"xterm-kitty",
       {"xterm-256color",
        "Kestrol: TERM \"xterm-kitty\" is not in this system's terminal database; drawing for "
        "xterm-256color instead."}},
      {"alacritty", {"xterm-256color", ""}},
      {"foot-extra", {"xterm-256color", ""}},
      {"tmux-direct", {"xterm-256color", ""}},
      {std::nullopt, {"", needs + "not set."}},
      {"", {"", needs + "not set."}},
      {"dumb", {"", needs + "\"dumb\"."}},
      {"footprint",
       {"", needs + "\"footprint\", which this system's terminal database does not know."}},
      {"wyse50", {"", needs + "\"wyse50\", which this system's terminal database does not know."}},
  };
  for (const auto& c : cases) {
    const TermChoice got = ChooseTerminal(c.term, Lookup);
    const std::string shown(c.term.value_or("(unset)"));
    EXPECT_EQ(got.use, c.want.use) << shown;
    // The note of a fallback names TERM; each case above with a message gives it in full.
    if (!c.want.message.empty()) {
      EXPECT_EQ(got.message, c.want.message) << shown;
    }
    EXPECT_EQ(got.message.empty(),
              c.want.use == std::string(c.term.value_or("")) && !c.want.use.empty())
        << shown;
  }
}

TEST(ChooseTerminal, NoFallbackWhenTheDatabaseLacksItToo) {
  const TermChoice got =
      ChooseTerminal("xterm-kitty", [](const std::string&) { return TermEntry::Missing; });
  EXPECT_EQ(got.use, "");
  EXPECT_NE(got.message.find("\"xterm-kitty\""), std::string::npos);
}

}  // namespace
}  // namespace kestrol
