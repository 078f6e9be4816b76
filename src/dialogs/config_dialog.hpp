// The settings dialog (F4, and at the first start): the three columns of KESTROL.CFG's
// settings, edited in place.
#pragma once

#include <string>

#include "model/records.hpp"
#include "platform/files.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

// The three-column dialog. Enter and Esc both keep what is shown for this run; Enter also
// replaces KESTROL.CFG. T switches the screen's theme (classic, contrast) at once; Enter also
// writes a changed one into KESTROL.INI. When that cannot be written (a read-only file is not replaced) the
// dialog beeps, names the error and the file (shortened to fit) on rows 16 to 18 of its box
// and waits for a key; the program goes on with the new settings. Leaves the screen as it found it,
// the cursor hidden and the background black.
void ConfigDialog(TextScreen& screen, const FileSystem& fs, const std::string& dataDir,
                  Config& config);

}  // namespace kestrol
