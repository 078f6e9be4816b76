#include "dialogs/save_dialog.hpp"

#include <filesystem>

#include "dialogs/bar_progress.hpp"
#include "platform/run_error.hpp"
#include "screen/draw.hpp"
#include "screen/keys.hpp"
#include "scripts/script_ion.hpp"
#include "scripts/script_writer.hpp"
#include "tagging/tagged_lst.hpp"

namespace kestrol {

namespace {

constexpr int kResultCol = 48;
constexpr int kNoteCol = kResultCol + 5;  // right after "Done!"
constexpr int kInnerRight = 63;           // the box's right side is column 64
constexpr int kMessageCol = 20;
constexpr int kMessageRow = 13;
constexpr int kFileRow = 14;
constexpr int kBarCol = 25;
constexpr int kBarRow = 15;

void Result(TextScreen& s, int row, std::string_view text) {
  s.TextColor(color::Bright);
  s.TextBackground(color::Red);
  s.GotoXY(kResultCol, row);
  s.Write(text);
}

// "Error n" on the step's row, its meaning below the rows and, for a file operation, the file
// it failed on, shortened to what fits in the box.
void ShowError(TextScreen& s, int row, const RunError& e) {
  constexpr auto kRoom = static_cast<std::size_t>(kInnerRight - kMessageCol + 1);
  Result(s, row, "Error " + std::to_string(e.code()));
  std::string meaning = DosErrorText(e.code());
  if (!meaning.empty() && meaning[0] >= 'a' && meaning[0] <= 'z') meaning[0] -= 'a' - 'A';
  s.GotoXY(kMessageCol, kMessageRow);
  s.Write(meaning.substr(0, kRoom));
  if (const auto* file = dynamic_cast<const FileError*>(&e)) {
    // The scripts go to the current directory by a relative name: the whole path says where.
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(file->path(), ec);
    s.GotoXY(kMessageCol, kFileRow);
    s.Write(ShortenedPath(ec ? file->path() : whole.string(), kRoom));
  }
}

}  // namespace

std::string LeftOutNote(int leftOut) {
  if (leftOut <= 0) return {};
  const std::size_t room = kInnerRight - kNoteCol + 1;
  // ' ' + (...), not " " + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on the latter.
  std::string note = ' ' + (std::to_string(leftOut) + " left out");
  if (note.size() > room) note = ' ' + (std::to_string(leftOut) + " out");
  return note.substr(0, room);
}

bool SaveTags(const SaveTarget& t, const TagList& tags, OldTagList& oldTags, bool& tagsChanged) {
  TextScreen& s = t.screen;
  ScreenGuard guard(s);
  DrawBox(s, 15, 7, 50, 11);
  DrawTitle(s, 17, 7, " Save ");
  s.TextColor(color::White);
  s.TextBackground(color::Red);
  s.GotoXY(20, 9);
  s.Write("Creating script file......:");
  s.GotoXY(20, 10);
  s.Write("Creating script.ion file..:");
  s.GotoXY(20, 11);
  s.Write("Updating tagged.lst file..:");
  DrawEmptyBar(s, kBarCol, kBarRow);

  bool ok = true;
  // One step: "Done!" when it succeeds, "Error n" when it throws, "Skiped!" once one failed.
  auto step = [&](int row, bool enabled, auto&& run) {
    if (!ok || !enabled) {
      Result(s, row, "Skiped!");
      return;
    }
    try {
      std::string note = run();
      Result(s, row, "Done!" + note);
    } catch (const RunError& e) {
      ok = false;
      ShowError(s, row, e);
    }
  };

  // Each writer fills the bar in light blue as it goes.
  s.TextBackground(color::Black);
  step(9, true, [&] {
    s.TextColor(color::LightBlue);
    return LeftOutNote(WriteScript(tags, t.config.ComProgram, t.format, t.fs, t.workDir,
                                   BarProgress(s, kBarCol, kBarRow)));
  });
  step(10, t.config.MakeScriptIon, [&] {
    s.TextColor(color::White);
    s.TextBackground(color::Red);
    DrawEmptyBar(s, kBarCol, kBarRow);
    s.TextColor(color::LightBlue);
    WriteScriptIon(tags, t.format, t.config.BbbsCodes, t.fs, t.workDir,
                   BarProgress(s, kBarCol, kBarRow));
    s.TextColor(color::White);
    return std::string();
  });
  step(11, t.config.UpdateTaggedLst, [&] {
    s.TextColor(color::White);
    s.TextBackground(color::Red);
    DrawEmptyBar(s, kBarCol, kBarRow);
    s.TextColor(color::LightBlue);
    // A file the script left out is not fetched, so it is not history either.
    AppendTaggedLst(
        tags, oldTags, t.listName, t.fs, t.dataDir, t.clock, BarProgress(s, kBarCol, kBarRow),
        [&](const TagRecord& r) { return AddLineAllowed(r, t.format, t.config.ComProgram); });
    s.TextColor(color::White);
    return std::string();
  });

  s.TextBackground(color::Black);
  // F1 and ';' (both 59) keep the box open; so does the 0 that leads an extended key.
  for (int code = s.ReadKey(); code == Key::kExtendedLead || code == key::F1.code();
       code = s.ReadKey()) {
  }
  if (ok) tagsChanged = false;
  return ok;
}

}  // namespace kestrol
