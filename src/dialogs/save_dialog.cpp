#include "dialogs/save_dialog.hpp"

#include <filesystem>

#include "dialogs/bar_progress.hpp"
#include "kinds/registry.hpp"
#include "platform/run_error.hpp"
#include "screen/draw.hpp"
#include "screen/keys.hpp"
#include "scripts/request_list.hpp"
#include "scripts/script_ion.hpp"
#include "scripts/script_writer.hpp"
#include "tagging/tagged_lst.hpp"

namespace kestrol {

namespace {

// Where the box's parts stand, from its corner: at 25 rows the box is columns 15-64, rows
// 7-17, the steps' labels from column 20 on rows 9-11 with their results from column 48, a
// failure's meaning on row 13 and its file on row 14, both from column 20.
constexpr int kLabelFromLeft = 5;
constexpr int kResultFromLeft = 33;
constexpr int kNoteFromLeft = kResultFromLeft + 5;  // right after "Done!"
constexpr int kFirstStepBelowTop = 2;
constexpr int kMessageBelowTop = 6;

// The row of step 0, 1 or 2: the script, SCRIPT.ion, TAGGED.LST.
int StepRow(const BoxPlace& box, int step) {
  return box.top + kFirstStepBelowTop + step;
}
// The last column inside the box.
int InnerRight(const BoxPlace& box) {
  return box.right() - 1;
}

void Result(TextScreen& s, int step, std::string_view text) {
  const BoxPlace box = s.geometry().SaveBox();
  s.TextColor(color::Bright);
  s.TextBackground(color::Red);
  s.GotoXY(box.left + kResultFromLeft, StepRow(box, step));
  s.Write(text);
}

// "Error n" on the step's row, its meaning below the rows and, for a file operation, the file
// it failed on, shortened to what fits in the box.
void ShowError(TextScreen& s, int step, const RunError& e) {
  const BoxPlace box = s.geometry().SaveBox();
  const int col = box.left + kLabelFromLeft;
  const int row = box.top + kMessageBelowTop;
  const auto room = static_cast<std::size_t>(InnerRight(box) - col + 1);
  Result(s, step, "Error " + std::to_string(e.code()));
  std::string meaning = DosErrorText(e.code());
  if (!meaning.empty() && meaning[0] >= 'a' && meaning[0] <= 'z') meaning[0] -= 'a' - 'A';
  s.GotoXY(col, row);
  s.Write(meaning.substr(0, room));
  if (const auto* file = dynamic_cast<const FileError*>(&e)) {
    // The scripts go to the current directory by a relative name: the whole path says where.
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(file->path(), ec);
    s.GotoXY(col, row + 1);
    s.Write(ShortenedPath(ec ? file->path() : whole.string(), room));
  }
}

}  // namespace

std::string LeftOutNote(int leftOut) {
  if (leftOut <= 0) return {};
  // The box stands at the same columns at any height.
  const BoxPlace box = Geometry().SaveBox();
  const auto room = static_cast<std::size_t>(InnerRight(box) - (box.left + kNoteFromLeft) + 1);
  // ' ' + (...), not " " + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on the latter.
  std::string note = ' ' + (std::to_string(leftOut) + " left out");
  if (note.size() > room) note = ' ' + (std::to_string(leftOut) + " out");
  return note.substr(0, room);
}

bool SaveTags(const SaveTarget& t, const TagList& tags, OldTagList& oldTags, bool& tagsChanged) {
  TextScreen& s = t.screen;
  ScreenGuard guard(s);
  const BoxPlace box = s.geometry().SaveBox();
  const CellPos bar = s.geometry().SaveBar();
  DrawBox(s, box);
  DrawTitle(s, box.left + 2, box.top, " Save ");
  s.TextColor(color::White);
  s.TextBackground(color::Red);
  // A kind whose board's commands are unknown gets a request list in place of the script.
  const bool requestList = KindOf(t.format).requestList;
  s.GotoXY(box.left + kLabelFromLeft, StepRow(box, 0));
  s.Write(requestList ? "Creating request list.....:" : "Creating script file......:");
  s.GotoXY(box.left + kLabelFromLeft, StepRow(box, 1));
  s.Write("Creating script.ion file..:");
  s.GotoXY(box.left + kLabelFromLeft, StepRow(box, 2));
  s.Write("Updating tagged.lst file..:");
  DrawEmptyBar(s, bar);

  bool ok = true;
  // One step: "Done!" when it succeeds, "Error n" when it throws, "Skiped!" once one failed.
  auto step = [&](int index, bool enabled, auto&& run) {
    if (!ok || !enabled) {
      Result(s, index, "Skiped!");
      return;
    }
    try {
      std::string note = run();
      Result(s, index, "Done!" + note);
    } catch (const RunError& e) {
      ok = false;
      ShowError(s, index, e);
    }
  };

  // Each writer fills the bar in light blue as it goes.
  s.TextBackground(color::Black);
  std::string requestFile;  // the request list written, named below the steps at the end
  step(0, true, [&] {
    s.TextColor(color::LightBlue);
    if (requestList) {
      const RequestWritten written =
          WriteRequestList(tags, t.listName, t.fs, t.workDir, BarProgress(s, bar));
      requestFile = written.fileName;
      return LeftOutNote(written.leftOut);
    }
    return LeftOutNote(
        WriteScript(tags, t.config.ComProgram, t.format, t.fs, t.workDir, BarProgress(s, bar)));
  });
  step(1, t.config.MakeScriptIon, [&] {
    s.TextColor(color::White);
    s.TextBackground(color::Red);
    DrawEmptyBar(s, bar);
    s.TextColor(color::LightBlue);
    WriteScriptIon(tags, t.format, t.config.BbbsCodes, t.fs, t.workDir, BarProgress(s, bar));
    s.TextColor(color::White);
    return std::string();
  });
  step(2, t.config.UpdateTaggedLst, [&] {
    s.TextColor(color::White);
    s.TextBackground(color::Red);
    DrawEmptyBar(s, bar);
    s.TextColor(color::LightBlue);
    // A file the script left out is not fetched, so it is not history either.
    AppendTaggedLst(
        tags, oldTags, t.listName, t.fs, t.dataDir, t.clock, BarProgress(s, bar),
        [&](const TagRecord& r) { return AddLineAllowed(r, t.format, t.config.ComProgram); });
    s.TextColor(color::White);
    return std::string();
  });

  if (ok && !requestFile.empty()) {
    // Where a failure's meaning would stand: what was written, and under which name.
    const int col = box.left + kLabelFromLeft;
    const auto room = static_cast<std::size_t>(InnerRight(box) - col + 1);
    const std::string said = "Request list: ";
    s.TextColor(color::White);
    s.TextBackground(color::Red);
    s.GotoXY(col, box.top + kMessageBelowTop);
    s.Write(said + ShortenedPath(requestFile, room - said.size()));
  }

  s.TextBackground(color::Black);
  // F1 and ';' (both 59) keep the box open; so does the 0 that leads an extended key.
  for (int code = s.ReadKey(); code == Key::kExtendedLead || code == key::F1.code();
       code = s.ReadKey()) {
  }
  if (ok) tagsChanged = false;
  return ok;
}

}  // namespace kestrol
