// The help screen (F1): every key of the browser in two columns. F1 (and ';', which shares
// its code) keeps it open; any other key closes it and is used up. The screen is restored.
#pragma once

#include "screen/text_screen.hpp"

namespace kestrol {

void HelpScreen(TextScreen& s);

}  // namespace kestrol
