// The terminal's clipboard, set through OSC 52 (ESC ] 52 ; c ; base64 BEL): the terminal takes
// the text from the bytes the program writes, wherever the program runs (ssh included).
//
// Only terminals known to take it are sent the sequence: one whose terminal description has
// the Ms capability, or whose TERM is xterm*, tmux* or screen*. tmux (TMUX set) takes it
// itself and hands it on as its set-clipboard option says. GNU screen does not: there the
// sequence goes through its passthrough (ESC P ... ESC \), which screen hands to the terminal
// it runs in unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrol {

enum class ClipboardWay { None, Direct, ScreenPassthrough };

// term: TERM; hasMs: the description has Ms; inTmux: TMUX is set.
ClipboardWay ChooseClipboardWay(std::optional<std::string_view> term, bool hasMs, bool inTmux);

std::string Base64(std::string_view bytes);

// The bytes that put `text` in the clipboard the way says; empty for None.
std::string ClipboardSequence(std::string_view text, ClipboardWay way);

}  // namespace kestrol
