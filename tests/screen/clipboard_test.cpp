/*
 * Tables of cases check how copied text reaches the terminal's clipboard: first which way is
 * chosen from TERM and the two flags, then the Base64 text and the escape sequence that carries
 * it.
 */
#include "screen/clipboard.hpp"

#include <gtest/gtest.h>

namespace kestrol {
namespace {

TEST(Clipboard, TheTerminalsThatTakeOsc52AreSentItTheirWay) {
  const struct {
    std::optional<std::string_view> term;
    bool ms, tmux;
    ClipboardWay way;
  } cases[] = {
      {"xterm-256color", false, false, ClipboardWay::Direct},
      {"xterm-kitty", false, false, ClipboardWay::Direct},
      {"tmux-256color", false, false, ClipboardWay::Direct},
      {"screen-256color", false, true, ClipboardWay::Direct},  // tmux's own TERM
      {"screen", false, false, ClipboardWay::ScreenPassthrough},
      {"foot", true, false, ClipboardWay::Direct},  // its description says Ms
      {"vt100", false, false, ClipboardWay::None},
      {"linux", false, false, ClipboardWay::None},
      {std::nullopt, false, false, ClipboardWay::None},
  };
  for (const auto& c : cases) {
    // The "(unset)" only labels the trace; ChooseClipboardWay gets the optional itself, so a
    // missing TERM is not passed as a name.
    SCOPED_TRACE(std::string(c.term.value_or("(unset)")));
    EXPECT_EQ(ChooseClipboardWay(c.term, c.ms, c.tmux), c.way);
  }
}

TEST(Clipboard, Base64AndTheSequences) {
  const struct {
    std::string_view in, out;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"FILE001.ZIP", "RklMRTAwMS5aSVA="},
               {"\xff\xfe\n", "//4K"}};
  for (const auto& c : cases) EXPECT_EQ(Base64(c.in), c.out) << c.in;
  // The newline is encoded along with the letters: bytes 41 0A 42 become QQpC, so no raw newline
  // stands inside the sequence.
  EXPECT_EQ(ClipboardSequence("A\nB", ClipboardWay::Direct), "\x1b]52;c;QQpC\x07");
  EXPECT_EQ(ClipboardSequence("A", ClipboardWay::ScreenPassthrough),
            "\x1bP\x1b]52;c;QQ==\x07\x1b\\");
  EXPECT_EQ(ClipboardSequence("A", ClipboardWay::None), "");
}

}  // namespace
}  // namespace kestrol
