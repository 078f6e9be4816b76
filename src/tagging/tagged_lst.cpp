#include "tagging/tagged_lst.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/text.hpp"

namespace kestrol {

namespace {

constexpr std::array<const char*, 7> kDays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::size_t kNameColumns = 41;

// The text up to and including its first blank; a text without one is returned whole.
std::string_view CutAfterBlank(std::string_view text) {
  const auto blank = text.find(' ');
  return blank == std::string_view::npos ? text : text.substr(0, blank + 1);
}

// The names of TAGGED.LST's lines in `bytes`, as OldTagList keeps them; with a list name,
// of the lines that record it only.
std::vector<std::string> NamesOfLines(std::string_view bytes, std::string_view listName = {}) {
  std::vector<std::string> names;
  const std::string tail = " - " + std::string(listName);
  // A line recording a long list name reaches past the names' 80 columns.
  const std::size_t width = listName.empty() ? kTextMax : kTextMax + tail.size() + 64;
  for (const std::string& line : FileSystem::TextLines(bytes, width, FileSystem::CtrlZ::Dropped)) {
    if (listName.empty()) {
      names.emplace_back(CutAfterBlank(line));
    } else if (line.ends_with(tail)) {
      names.emplace_back(CutAfterBlank(std::string_view(line).substr(0, kTextMax)));
    }
  }
  return names;
}

// What follows each name on its line.
std::string LineTail(const Date& date, std::string_view listName) {
  return DateText(date) + " - " + std::string(listName) + "\r\n";
}

// The name a file record is listed by, compared and kept as it is written, so that the next
// start reads back the same name.
std::string NameOf(const TagRecord& r) {
  return VisibleText(UpperText(FirstWord(r.Line.view())));
}

// The lines for the tagged files not yet listed into `out`, each name written told to `add`;
// `listed` tells the names listed besides those `add` was told.
void MakeUpdate(const TagList& tags, std::string_view tail, const ProgressFn& progress,
                const FetchedFn& fetched, const std::function<bool(const std::string&)>& listed,
                const std::function<void(const std::string&)>& add, TextOut& out) {
  int files = 0;
  if (progress) {
    for (const TagRecord& r : tags) files += r.Kind != EntryKind::Description;
  }
  int done = 0;
  for (const TagRecord& r : tags) {
    if (r.Kind == EntryKind::Description) continue;
    ++done;
    if (progress) progress(done, files);
    if (fetched && !fetched(r)) continue;
    const std::string name = NameOf(r);
    if (listed(name)) continue;
    add(name);
    std::string field = name;
    if (field.empty() || field.back() != ' ') field += ' ';
    if (field.size() < kNameColumns) field.append(kNameColumns - field.size(), ' ');
    out += field;
    out += tail;
  }
}

// Some file record would be written: the first one fetched whose name OldTagList does not list
// is, since none before it was written. `asked` keeps each answer of `fetched`, by file record
// (-1 where it was not asked), so that no file is asked twice.
bool AnythingToAdd(const TagList& tags, const OldTagList& oldTags, const FetchedFn& fetched,
                   std::vector<signed char>& asked) {
  for (const TagRecord& r : tags) {
    if (r.Kind == EntryKind::Description) continue;
    if (oldTags.ContainsCut(NameOf(r))) {
      asked.push_back(-1);
      continue;
    }
    const bool yes = !fetched || fetched(r);
    asked.push_back(yes ? 1 : 0);
    if (yes) return true;
  }
  return false;
}

}  // namespace

void LoadTaggedLst(OldTagList& oldTags, const FileSystem& fs, const std::string& dataDir,
                   std::string_view listName, const ProgressFn& progress) {
  oldTags.SetOnlyList(std::string(listName));
  const std::string path = fs.ResolveName(dataDir, "tagged.lst");
  if (!fs.FileExists(path)) return;
  const std::string bytes = fs.ReadBytes(path, static_cast<std::size_t>(-1));
  const std::vector<std::string> names = NamesOfLines(bytes, listName);
  const auto total = static_cast<double>(names.size());
  double due = progress ? progress(0, total) : total + 1;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (static_cast<double>(i) >= due) due = progress(static_cast<double>(i), total);
    oldTags.emplace_back(names[i]);
  }
  if (progress && due <= total) progress(total, total);
  FileSystem::SeenPart seen = FileSystem::SeenOf(bytes);
  oldTags.SetSeen(seen.bytes, std::move(seen.end));
}

std::string DateText(const Date& date) {
  const char* day = kDays[static_cast<std::size_t>(std::clamp(date.weekday, 0, 6))];
  const char* month = kMonths[static_cast<std::size_t>(std::clamp(date.month, 1, 12) - 1)];
  return std::string(day) + " " + std::to_string(date.day) + " " + month + " " +
         std::to_string(date.year);
}

TaggedLstUpdate BuildTaggedLstUpdate(const TagList& tags, const OldTagList& oldTags,
                                     std::string_view listName, const Date& date,
                                     const ProgressFn& progress, const FetchedFn& fetched) {
  TaggedLstUpdate update;
  std::unordered_set<std::string> written;
  auto listed = [&](const std::string& name) {
    return oldTags.ContainsCut(name) || written.contains(name);
  };
  auto add = [&](const std::string& name) {
    update.names.push_back(name);
    // A name without a blank matches nothing, not even itself written a moment ago.
    if (name.find(' ') != std::string::npos) written.insert(name);
  };
  update.text = MadeText([&](TextOut& out) {
    MakeUpdate(tags, LineTail(date, listName), progress, fetched, listed, add, out);
  });
  return update;
}

void AppendTaggedLst(const TagList& tags, OldTagList& oldTags, std::string_view listName,
                     const FileSystem& fs, const std::string& dataDir, const Clock& clock,
                     const ProgressFn& progress, const FetchedFn& fetched,
                     std::chrono::milliseconds lockWait) {
  // What another session added can only leave more out: with nothing to add, the file is not
  // touched (nor made).
  std::vector<signed char> asked;
  if (!AnythingToAdd(tags, oldTags, fetched, asked)) return;
  std::size_t file = 0;
  FetchedFn once;
  if (fetched) {
    once = [&](const TagRecord& r) {
      const std::size_t i = file++;
      return i < asked.size() && asked[i] >= 0 ? asked[i] == 1 : fetched(r);
    };
  }
  const std::string tail = LineTail(clock.Today(), listName);
  // Under the file's lock: what another session appended since this one read the file is
  // listed too, then this session's lines go after it, written as they are made. OldTagList
  // takes both as they come and gives them back when the append fails, so a failed save lists
  // nothing as fetched.
  const std::size_t had = oldTags.size();
  FileSystem::SeenPart now;
  try {
    now = fs.AppendFile(
        fs.ResolveName(dataDir, "TAGGED.LST"), {oldTags.SeenBytes(), oldTags.SeenEnd()},
        [&](const FileSystem::FileTail& lines, TextOut& out) {
          for (const std::string& n : NamesOfLines(lines.bytes, oldTags.OnlyList()))
            oldTags.emplace_back(n);
          auto listed = [&](const std::string& name) { return oldTags.ContainsCut(name); };
          auto add = [&](const std::string& name) { oldTags.emplace_back(name); };
          MakeUpdate(tags, tail, progress, once, listed, add, out);
        },
        lockWait);
  } catch (...) {
    oldTags.CutTo(had);
    throw;
  }
  oldTags.SetSeen(now.bytes, std::move(now.end));
}

}  // namespace kestrol
