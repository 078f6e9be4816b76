// The one-line editor of FileSpec (Alt+F).
//
// The cursor starts on the first character; typed characters (33 to 255) are inserted there,
// up to 12; Left, Right, Del and Backspace edit. Enter stores the copy (an empty one as "*":
// every file), Esc keeps FileSpec as it was. The screen is restored before returning.
#pragma once

#include "model/text.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

inline constexpr std::size_t kFileSpecFieldMax = 12;

void FileSpecDialog(TextScreen& s, Text80& fileSpec);

}  // namespace kestrol
