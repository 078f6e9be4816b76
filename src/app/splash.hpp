// The box shown while the directory index is built: the program's name, version and credit,
// and the empty progress bar that the index fills.
#pragma once

#include <functional>

#include "filelist/block_reader.hpp"
#include "kinds/list_format.hpp"
#include "model/dir_records.hpp"
#include "model/progress.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

inline constexpr char kSplashCredit[] = "(c) 2026 Kestrol authors";
static_assert(sizeof kSplashCredit - 1 == 24);

// Leaves the text colour white and the background black.
void ShowSplash(TextScreen& s);

// Builds `index` from the whole list while the splash's bar fills by the share of the list
// read, in light blue on the current background; the screen's attribute is as it was
// afterwards. A break key ends even the reading of a huge list at once. With `then`, a second
// pass over the list that follows under the same bar: the index fills its first half, `then`
// the rest through the ProgressFn it is given (told offsets out of the list's size).
void BuildIndexOnSplash(TextScreen& s, ListFile& list, ListFormat format, DirIndex& index,
                        const std::function<void(const ProgressFn&)>& then = {});
// The same for a list whose kind is not known yet: works it out in the same pass (the bar
// moving all the while) and returns it; None, the index empty, for a list of no kind.
ListFormat DetectAndIndexOnSplash(TextScreen& s, ListFile& list, DirIndex& index);
// For the reading of TAGGED.LST after the index: the splash's bar, begun again, fills by the
// names taken, for a file of at least kTaggedLstBarFrom names; a smaller one draws nothing.
inline constexpr double kTaggedLstBarFrom = 100000;
ProgressFn TaggedLstOnSplash(TextScreen& s);

}  // namespace kestrol
