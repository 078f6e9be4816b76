/*
 * Finds the file and line the bar stands for and starts a viewer there, and sends names to the
 * terminal's clipboard. For the list itself, StartOf finds where the entry's line starts and
 * BarLine turns that into a line number; in views read from another file, LineInView counts
 * entries instead. HandOffList settles the target and the argument vector first, then runs the
 * child inside the console's HandOver. Names stay in the list's own encoding until CopyNames
 * converts them. Both actions report through the session's Note.
 */
#include "browser/hand_off.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "browser/info_viewer.hpp"
#include "filelist/list_line.hpp"
#include "model/text.hpp"
#include "platform/child_process.hpp"
#include "screen/cp437.hpp"
#include "screen/text_encoding.hpp"

namespace kestrol {

namespace {

// The name a file line begins with, without its blank.
std::string NameOf(std::string_view line) {
  std::string_view name = FirstWordIn(line);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return std::string(name);
}

// Writes at most three bytes, so `c` must not exceed 0xFFFF, which holds for every CP437 glyph.
// For example, U+2591 becomes E2 96 91.
void PutUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The list's bytes as the terminal takes text: UTF-8, each character the glyph the screen shows.
std::string AsUtf8(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) return std::string(bytes);
  std::string out;
  for (const char c : ToCp437(bytes, encoding)) {
    const auto b = static_cast<std::uint8_t>(c);
    // Control codes skip the glyph table, so the newline NamesToCopy puts between names stays a
    // line break.
    PutUtf8(out, b < 0x20 || b == 0x7F ? b : Cp437Glyph(b));
  }
  return out;
}

// The start of the header line of the directory at `path`; -1 when it has none.
std::int64_t HeaderStart(const Session& s, std::string_view path) {
  const DirRecord* dir = s.Dirs.Find(path);
  // Offset counts from 1 and the result from 0, so Offset 1 gives start 0. That is a valid start,
  // which is why "none" has to be -1.
  if (dir == nullptr || dir->Implied || dir->Offset <= 0) return -1;
  return dir->Offset - 1;
}

// The order matters: an entry's own offset wins, then the line before a description, then the tree
// path, and only then the current directory. The recursion moves back one entry at a time and ends
// at the head at the latest.
std::int64_t StartOf(Session& s, const ListEntry& bar) {
  if (bar.Kind == EntryKind::Head) return -1;
  if (const auto offset = bar.LineOffset()) return LineStart(s.List, *offset);
  // A hit's continuation line: its file line's.
  if (bar.Kind == EntryKind::Description && bar.Prev->Kind != EntryKind::Head)
    return StartOf(s, *bar.Prev);
  if (!bar.TreePath().empty()) return HeaderStart(s, bar.TreePath());
  if (bar.Kind != EntryKind::Directory) return -1;
  std::string path = s.Nav.CurrentPath.str();
  // With CurrentPath "/a/" and the name "b" this looks up "/a/b/"; a directory entry without a
  // name stands for the current directory itself.
  if (const auto name = bar.DirName()) {
    path += *name;
    path += '/';
  }
  return HeaderStart(s, path);
}

// The file the view's lines are read from, when they are not the list's: TAGGED.LST in
// /Old.Tagged.Files/, README.NOW in the information view.
std::optional<std::string> ViewFile(const Session& s) {
  if (s.Nav.CurrentView == View::History) return s.Files.ResolveName(s.DataDir, "TAGGED.LST");
  if (s.Nav.CurrentView == View::Info) return s.Files.ResolveName(s.HomeDir, kInfoFileName);
  return std::nullopt;
}

// The bar's line in that file: every entry of `kind` up to the bar is one of its lines.
std::int64_t LineInView(const ListEntry& bar, EntryKind kind) {
  std::int64_t line = 0;
  for (const ListEntry* e = &bar; e->Kind != EntryKind::Head; e = e->Prev) line += e->Kind == kind;
  // With no such entry up to the bar the count is 0, but lines are numbered from 1.
  return std::max<std::int64_t>(line, 1);
}

}  // namespace

std::optional<HandOffTarget> HandOffTargetOf(Session& s, const ListEntry& bar) {
  const std::optional<std::string> file = ViewFile(s);
  if (!file) return HandOffTarget{s.ListFileName, BarLine(s, bar)};
  if (!s.Files.FileExists(*file)) return std::nullopt;
  // The two views hold their file's lines as different kinds of entry, so the count must use the
  // kind that matches.
  const EntryKind lines =
      s.Nav.CurrentView == View::History ? EntryKind::File : EntryKind::Directory;
  return HandOffTarget{*file, LineInView(bar, lines)};
}

std::vector<std::string> ViewerCommand(const EnvFn& env) {
  for (const char* name : {"VISUAL", "EDITOR", "PAGER"}) {
    const char* value = env(name);
    if (value == nullptr) continue;
    std::vector<std::string> words = CommandWords(value);
    // A variable that is unset or holds only blanks falls through to the next one, so the result
    // always has a program name in front.
    if (!words.empty()) return words;
  }
  return {"less"};
}

std::vector<std::string> HandOffArgs(std::vector<std::string> command, std::int64_t line,
                                     const std::string& listName) {
  // Built by append: GCC 12 at -O3 warns falsely (-Wrestrict) on "+" + std::to_string().
  std::string at(1, '+');
  at += std::to_string(line);
  command.push_back(std::move(at));
  const bool optionLike = listName.starts_with('-') || listName.starts_with('+');
  std::string name = optionLike ? std::string("./") : std::string();
  name += listName;
  command.push_back(std::move(name));
  return command;
}

std::int64_t BarLine(Session& s, const ListEntry& bar) {
  try {
    const std::int64_t start = StartOf(s, bar);
    // Only a negative start means no line was found; 0 is the list's first line.
    return start < 0 ? 1 : LineNumber(s.List, start);
  } catch (const RunError&) {
    return 1;  // the viewer says what is wrong with the file
  }
}

bool HandOffList(Session& s, const ListEntry& bar, const EnvFn& env) {
  const std::optional<HandOffTarget> target = HandOffTargetOf(s, bar);
  if (!target) return false;
  const std::vector<std::string> argv = HandOffArgs(ViewerCommand(env), target->line, target->path);
  std::string why;
  int status = 0;
  if (!s.Screen.console().HandOver([&] { status = RunChild(argv, &why); })) {
    // A negative status means the program did not start, and `why` then completes the message.
    // Other exit statuses of the viewer are not reported.
    s.Note.Say("No terminal to hand the list to");
  } else if (status < 0) {
    s.Note.Say("Cannot run " + why);
  }
  // True even when the viewer failed to run, since that is already in the note; false is kept for
  // a missing file.
  return true;
}

std::string NamesToCopy(const Session& s, const ListEntry& bar, bool taggedView) {
  std::string names;
  if (taggedView) {
    for (const TagRecord& t : s.Tags) {
      if (t.Kind != EntryKind::File) continue;
      // The separator goes before every name but the first, so there is no trailing newline;
      // CopyNames relies on this when it counts.
      if (!names.empty()) names += '\n';
      names += NameOf(t.Line.view());
    }
    return names;
  }
  const ListEntry* e = &bar;
  while (e->Kind == EntryKind::Description) e = e->Prev;
  if (e->Kind == EntryKind::File) return NameOf(e->Text.view());
  if (e->Kind == EntryKind::Directory && e->DirName()) return std::string(*e->DirName());
  return names;
}

void CopyNames(Session& s, const ListEntry& bar, bool taggedView) {
  const std::string names = NamesToCopy(s, bar, taggedView);
  // Must come before the count below, which would take an empty string for one name.
  if (names.empty()) {
    s.Note.Say(taggedView ? "Nothing is tagged" : "No file name here to copy");
    return;
  }
  if (!s.Screen.console().CopyToClipboard(AsUtf8(names, s.Screen.text_encoding()))) {
    s.Note.Say("This terminal takes no copy (OSC 52): nothing was copied");
    return;
  }
  // Three names hold two newlines, hence the 1 added.
  const auto lines = 1 + std::count(names.begin(), names.end(), '\n');
  s.Note.Say(lines == 1 ? "Copied " + ToCp437(names, s.Screen.text_encoding())
                        : "Copied " + std::to_string(lines) + " names");
}

}  // namespace kestrol
