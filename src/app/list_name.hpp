// The list's own file name as code page 437 text: how the path line shows it and how TAGGED.LST
// records it.
//
// A Linux file name is bytes, nearly always UTF-8; the program's texts are CP437. Each UTF-8
// character becomes its CP437 byte, or '?' when CP437 has no glyph for it. A byte that is not
// part of valid UTF-8 (a name written in CP437 or Latin-1) is kept, so it shows as the CP437
// glyph of that byte. Control characters (C0 and DEL) are left out: a name shown needs none, and
// in TAGGED.LST a CR or LF would end the record early and forge another.
#pragma once

#include <string>
#include <string_view>

namespace kestrol {

std::string ListNameCp437(std::string_view fileName);

// The list's own name (Session::ListName): what follows the last "/" or "\" of its path, as
// code page 437 text. A DOS path separates with backslashes, a Linux one with slashes; either
// may be given.
std::string ListName(std::string_view listFileName);

}  // namespace kestrol
