// The Yes/No questions: reset all tagging, quit, and save before quitting.
//
// One box, one loop: Tab, Left and Right (and so the letters K and M, which share their codes)
// swap the choice; Enter takes it; y or Y answers Yes and n or N No at once (but not an extended
// key whose scan code has their number); Esc always declines. "Yes" starts chosen. The screen is
// restored before the answer is returned, so whatever the caller shows next appears over the
// browser and not over this box.
#pragma once

#include <string_view>

#include "screen/text_screen.hpp"

namespace kestrol {

enum class Answer { Yes, No, Cancel };  // Cancel: the question was closed with Esc

Answer YesNoDialog(TextScreen& s, std::string_view title, std::string_view question);

bool ResetDialog(TextScreen& s);          // "Reset all tagging ?"
bool QuitDialog(TextScreen& s);           // "Want to quit Kestrol ?"
Answer SaveChangesDialog(TextScreen& s);  // "Want to save changes ?": Yes, No or Cancel

}  // namespace kestrol
