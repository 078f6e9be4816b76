#include "dialogs/save_dialog.hpp"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "dialogs/bar_progress.hpp"
#include "dialogs/text_field.hpp"
#include "kinds/registry.hpp"
#include "platform/run_error.hpp"
#include "screen/cp437.hpp"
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

// A path as the user knows it: absolute, however it was given.
std::string WholePath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path whole = std::filesystem::absolute(path.empty() ? "." : path, ec);
  // A current directory that is gone has no whole path: "." still says which one.
  if (ec) return path.empty() ? "." : path;
  return whole.lexically_normal().string();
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
    s.GotoXY(col, row + 1);
    s.Write(ShortenedPath(WholePath(file->path()), room));
  }
}

std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// Where the directory field starts: $XDG_DOWNLOAD_DIR, else the home directory.
std::string OfferedDirectory() {
  for (const char* name : {"XDG_DOWNLOAD_DIR", "HOME"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && v[0] == '/') return WithSlash(v);
  }
  return "/";
}

void WriteRow(TextScreen& s, int row, std::string_view text, std::uint8_t colour = color::White) {
  const BoxPlace box = s.geometry().SaveBox();
  const int col = box.left + kLabelFromLeft;
  const auto room = static_cast<std::size_t>(InnerRight(box) - col + 1);
  s.TextBackground(color::Red);
  s.TextColor(colour);
  s.GotoXY(col, row);
  s.Write(std::string(room, ' '));
  s.GotoXY(col, row);
  s.Write(text.substr(0, room));
}

// The box when `dir` cannot be written: says so and asks for a directory that can, until one
// is given (Enter) or the save is given up (Esc: nothing).
std::optional<std::string> AskForDirectory(TextScreen& s, const BoxLayer& layer,
                                           const FileSystem& fs, const std::string& dir) {
  const BoxPlace box = s.geometry().SaveBox();
  const auto room = static_cast<std::size_t>(InnerRight(box) - (box.left + kLabelFromLeft) + 1);
  DrawBox(s, box);
  DrawTitle(s, box.left + 2, box.top, " Save ");
  WriteRow(s, StepRow(box, 0), "Cannot write in this directory:");
  WriteRow(s, StepRow(box, 1), ShortenedPath(WholePath(dir), room), color::Yellow);
  WriteRow(s, box.top + kMessageBelowTop - 1, "Write into (Enter; Esc gives up):");
  std::string chosen = OfferedDirectory();
  // A blank cell between the field and the box's right side.
  const TextField field{
      {box.left + kLabelFromLeft, box.top + kMessageBelowTop}, room - 1, 33, true, &layer};
  for (;;) {
    if (EditTextField(s, field, chosen) != key::Enter.code()) return std::nullopt;
    if (!chosen.empty() && fs.DirectoryWritable(chosen)) return WithSlash(chosen);
    WriteRow(s, box.top + kMessageBelowTop + 2, "Cannot write there either.", color::Yellow);
    Beep(s);
  }
}

void DrawSaveBox(TextScreen& s, bool requestList) {
  const BoxPlace box = s.geometry().SaveBox();
  DrawBox(s, box);
  DrawTitle(s, box.left + 2, box.top, " Save ");
  s.TextColor(color::White);
  s.TextBackground(color::Red);
  s.GotoXY(box.left + kLabelFromLeft, StepRow(box, 0));
  s.Write(requestList ? "Creating request list.....:" : "Creating script file......:");
  s.GotoXY(box.left + kLabelFromLeft, StepRow(box, 1));
  s.Write("Creating script.ion file..:");
  s.GotoXY(box.left + kLabelFromLeft, StepRow(box, 2));
  s.Write("Updating tagged.lst file..:");
  DrawEmptyBar(s, s.geometry().SaveBar());
}

// After a save that went through: each file written, with its directory, on the rows between
// the steps and the bar, in the steps' order; the request list as "Request list: NAME".
void NameTheFiles(TextScreen& s, const std::vector<std::string>& written, bool requestList) {
  const BoxPlace box = s.geometry().SaveBox();
  const auto room = static_cast<std::size_t>(InnerRight(box) - (box.left + kLabelFromLeft) + 1);
  const int rows[] = {box.top + kMessageBelowTop - 1, box.top + kMessageBelowTop,
                      box.top + kMessageBelowTop + 1};
  for (std::size_t i = 0; i < written.size() && i < std::size(rows); ++i) {
    const std::string said = i == 0 && requestList ? "Request list: " : "";
    WriteRow(s, rows[i], said + ShortenedPath(WholePath(written[i]), room - said.size()));
  }
}

// A script that could not be created where no file of its name stands: the directory refused
// it (read-only, gone, a file system that takes no files), though its check said it could be
// written. A full disk, or an old script that may not be replaced, is an error of the save.
bool CreateRefused(const FileSystem& fs, const RunError& e) {
  const auto* file = dynamic_cast<const FileError*>(&e);
  const int code = e.code();
  return file != nullptr && !fs.FileExists(file->path()) &&
         (code == dos::AccessDenied || code == dos::FileNotFound || code == dos::PathNotFound);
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

namespace {

// The bar emptied for the next step, which fills it in light blue.
void FreshBar(TextScreen& s, CellPos bar) {
  s.TextColor(color::White);
  s.TextBackground(color::Red);
  DrawEmptyBar(s, bar);
  s.TextColor(color::LightBlue);
}

// A step done shows a full bar, though its work told the bar nothing (TAGGED.LST that holds
// every file already is not touched) or less than the whole; in the attribute it filled in.
void FullBar(TextScreen& s, CellPos bar) {
  s.GotoXY(bar.col, bar.row);
  s.Write(std::string(ProgressBar::kCells, cp437::FullBlock));
}

// The box stays until a key is read: F1 and ';' (both 59) keep it open; so does the 0 that
// leads an extended key.
void WaitForDismiss(TextScreen& s) {
  for (int code = s.ReadKey(); code == Key::kExtendedLead || code == key::F1.code();
       code = s.ReadKey()) {
  }
}

}  // namespace

bool SaveTags(const SaveTarget& t, const TagList& tags, OldTagList& oldTags, bool& tagsChanged) {
  TextScreen& s = t.screen;
  ScreenGuard guard(s);
  const BoxLayer layer(s, &Geometry::SaveBox);
  std::string workDir = t.workDir;
  bool ask = !t.fs.DirectoryWritable(workDir);
  const CellPos bar = s.geometry().SaveBar();
  // A kind whose board's commands are unknown gets a request list in place of the script.
  const bool requestList = KindOf(t.format).requestList;
  bool ok = true;
  bool refused = false;              // the script's directory refused its creation
  std::vector<std::string> written;  // each file written, named at the end
  // One step: "Done!" when it succeeds, "Error n" when it throws, "Skiped!" once one failed.
  auto step = [&](int index, bool enabled, auto&& run) {
    if (!ok || !enabled) {
      Result(s, index, "Skiped!");
      return;
    }
    try {
      std::string note = run();
      FullBar(s, bar);
      Result(s, index, "Done!" + note);
    } catch (const RunError& e) {
      ok = false;
      refused = index == 0 && CreateRefused(t.fs, e);
      if (!refused) ShowError(s, index, e);
    }
  };

  // The first step runs again in each directory chosen, until it is written or the save given
  // up; the script is written whole or not at all, so nothing is left behind.
  auto writeFirst = [&] {
    // Each writer fills the bar in light blue as it goes.
    s.TextBackground(color::Black);
    step(0, true, [&] {
      s.TextColor(color::LightBlue);
      if (requestList) {
        const RequestWritten w =
            WriteRequestList(tags, t.listName, t.fs, workDir, BarProgress(s, bar));
        written.push_back(t.fs.ResolveName(workDir, w.fileName));
        return LeftOutNote(w.leftOut);
      }
      const int leftOut =
          WriteScript(tags, t.config.ComProgram, t.format, t.fs, workDir, BarProgress(s, bar));
      written.push_back(t.fs.ResolveName(workDir, ScriptFileName(t.config.ComProgram)));
      return LeftOutNote(leftOut);
    });
  };
  for (;;) {
    if (ask) {
      const std::optional<std::string> chosen = AskForDirectory(s, layer, t.fs, workDir);
      if (!chosen) {
        s.TextBackground(color::Black);
        return false;
      }
      workDir = t.useChosenDir ? t.useChosenDir(*chosen) : *chosen;
      if (t.keepChosenDir != nullptr) *t.keepChosenDir = workDir;
    }
    DrawSaveBox(s, requestList);
    ok = true;
    refused = false;
    writeFirst();
    if (!refused) break;
    ask = true;
  }
  step(1, t.config.MakeScriptIon, [&] {
    FreshBar(s, bar);
    if (t.writeScriptIon) {
      written.push_back(t.writeScriptIon(BarProgress(s, bar)));
    } else {
      WriteScriptIon(tags, t.format, t.config.BbbsCodes, t.fs, workDir, BarProgress(s, bar));
      written.push_back(t.fs.ResolveName(workDir, "SCRIPT.ion"));
    }
    return std::string();
  });
  step(2, t.config.UpdateTaggedLst, [&] {
    FreshBar(s, bar);
    // A file the script left out is not fetched, so it is not history either.
    AppendTaggedLst(
        tags, oldTags, t.listName, t.fs, t.dataDir, t.clock, BarProgress(s, bar),
        [&](const TagRecord& r) { return AddLineAllowed(r, t.format, t.config.ComProgram); });
    written.push_back(t.fs.ResolveName(t.dataDir, "TAGGED.LST"));
    return std::string();
  });
  if (ok) NameTheFiles(s, written, requestList);

  s.TextBackground(color::Black);
  WaitForDismiss(s);
  if (ok) tagsChanged = false;
  return ok;
}

}  // namespace kestrol
