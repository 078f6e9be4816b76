// Another program run on the terminal the user sees: the list handed to a viewer or an editor.
//
// The program is started by fork and execvp with an argument vector, never through a shell, so
// nothing in a file name (blanks, quotes, `;`, `$(...)`) is ever read as a command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrol {

// The words of a command such as $VISUAL ("code -w", "vim"), split on blanks and tabs as the
// programs that read these variables without a shell do; no quoting is understood. Empty for
// a text of blanks only.
std::vector<std::string> CommandWords(std::string_view command);

// Runs argv[0] (looked up on PATH) with argv and waits for it to end. Returns its exit status,
// or -1 with *why naming the cause when it could not be started or ended by a signal.
int RunChild(const std::vector<std::string>& argv, std::string* why);

}  // namespace kestrol
