// kestrol-bench LIST [KIND]: measures, in one run, what the program does with a list file:
// a plain scan of the file (the reader's dir blocks, read plus a search for LF), detection
// of its kind, building the directory index, and loading the first and the last directory;
// then the number of directories and lines and the peak resident memory; last the search of
// the whole board for a text in no line, a wildcard and a text in every description.
//
// kestrol-bench --search LIST KIND TEXT [regex]: one search alone, for a profiler (callgrind).
//
// kestrol-bench --tags LIST [SCRATCH]: what tagging costs in the list's dir directory,
// each figure as a ratio to entering that directory with nothing tagged and no history:
// '*' tagging and untagging it all, F2's work on all of it (script, SCRIPT.ion and the
// TAGGED.LST update, written into SCRATCH), entering it against a TAGGED.LST that names every
// file, and entering it with every line tagged, in the order of the view and the other way.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/list_name.hpp"
#include "app/main_loop.hpp"
#include "app/program.hpp"
#include "browser/browser.hpp"
#include "browser/list_view.hpp"
#include "browser/session.hpp"
#include "browser/toggle.hpp"
#include "browser/views.hpp"
#include "dialogs/bar_progress.hpp"
#include "dialogs/save_dialog.hpp"
#include "filelist/block_reader.hpp"
#include "filelist/dir_index.hpp"
#include "filelist/find_entry.hpp"
#include "filelist/listing.hpp"
#include "filelist/search.hpp"
#include "filelist/section_reader.hpp"
#include "goals.hpp"
#include "kinds/registry.hpp"
#include "model/entry_list.hpp"
#include "shelf_bench.hpp"
#include "tagging/tag_list.hpp"
#include "tagging/tagged_lst.hpp"
#if __has_include("filelist/format.hpp")
#include "filelist/format.hpp"
#include "null_console.hpp"
#define KESTROL_BENCH_DETECTION 1
#endif

namespace {

using namespace kestrol;
using bench::NullConsole;
using Timer = std::chrono::steady_clock;

double Ms(Timer::time_point from) {
  return std::chrono::duration<double, std::milli>(Timer::now() - from).count();
}

// read() in blocks of the reader's dir size and memchr for every LF: the floor any reader of
// the whole file stands on.
long long PlainScan(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::vector<char> buf(kReadBlockMax);
  long long lines = 0;
  bool open = false;  // a line has begun that no LF ended yet
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n <= 0) break;
    const char* p = buf.data();
    const char* end = p + n;
    while (const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p))) {
      ++lines;
      p = lf + 1;
    }
    open = p != end;
  }
  ::close(fd);
  return lines + (open ? 1 : 0);
}

bool ParseKind(const std::string& s, ListFormat& f) {
  f = FormatNamed(s);
  return f != ListFormat::None;
}

std::string KindName(ListFormat f) {
  return f == ListFormat::None ? "none" : std::string(KindOf(f).name);
}

// The fastest of `runs` loads of one directory, with the number of entries it gave.
double LoadDirectory(ListFile& list, const DirIndex& index, ListFormat f, const std::string& path,
                     std::uint32_t& count, int runs) {
  const TagList tags;
  const OldTagList oldTags;
  ListingOptions opt;
  opt.CurrentPath = path;
  opt.Format = f;
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    EntryList entries;
    const auto t = Timer::now();
    AddSubdirEntries(entries, index, path, count);
    AddFileEntries(entries, index, tags, oldTags, list, opt, count);
    best = std::min(best, Ms(t));
  }
  return best;
}

// A case and the base taken in turns, each the fastest of `runs`, so that both meet the same
// load of a shared machine and the ratio holds even when the absolute figures wander.
struct Paired {
  double baseMs = 1e300;
  double ms = 1e300;
};

void Report(const char* what, const Paired& p) {
  std::printf("%-44s %10.2f ms  %6.2f x  (base %.2f ms)\n", what, p.ms, p.ms / p.baseMs, p.baseMs);
  std::fflush(stdout);
}

// The steps that show a bar once they have run 100 ms, as the browser runs them, each against
// entering the directory bare: entering it and its rebuild under the bar (LoadUnderBar), '*'
// under its bar, and Tab back from the tagged view (the tagged view's entries put aside while
// the directory loads, as Esc may stop it).
template <class Pair>
void BarSteps(Session& s, const std::string& dir, Pair& pair) {
  auto fresh = [&] {
    s.Entries.FreeEntries();
    TagState t = TagStateOf(s);
    ResetTags(t);
  };
  auto underBar = [&](bool stoppable) {
    s.Entries.FreeEntries();
    LoadUnderBar(s, LoadListing, stoppable);
  };
  auto starUnderBar = [&] {
    ListView view(s.Screen, s.Entries, s.CursorIndex, false);
    view.ShowFirstPage();
    TagState t = TagStateOf(s);
    DelayedBar bar(s.Screen, " Tag/Untag all ", true);
    ToggleAllTags(t, view, s.Screen, s.Entries,
                  [&](std::uint32_t walked) { return !bar.Tell(walked, s.EntryCount); });
  };
  Report("bar: entering it", pair(fresh, [&] { underBar(true); }));
  Report("bar: '*' tagging every file", pair([&] { fresh(); underBar(true); }, starUnderBar));
  Report("bar: rebuild, everything tagged", pair([] {}, [&] { underBar(false); }));
  auto tabbed = [&] {
    s.Nav.CurrentPath = kYourTaggedPath;
    underBar(true);
    s.Nav.CurrentPath = dir;
  };
  auto tabBack = [&] {
    EntryList tagged;
    tagged.Swap(s.Entries);
    LoadUnderBar(s, LoadListing, true);
  };
  Report("bar: Tab back from the tagged view", pair(tabbed, tabBack));
  Report("bar: Tab into the tagged view", pair([&] { s.Nav.CurrentPath = dir; }, [&] {
    s.Nav.CurrentPath = kYourTaggedPath;
    underBar(true);
    s.Nav.CurrentPath = dir;
  }));
  std::printf("%45s%u files tagged\n", "", s.TaggedCount);
}

// A terminal that types a script of keys, then Enter to whatever asks.
class ScriptConsole : public NullConsole {
 public:
  explicit ScriptConsole(std::initializer_list<Key> keys) {
    for (Key k : keys) {
      if (k.extended()) codes_.push_back(Key::kExtendedLead);
      codes_.push_back(k.code());
    }
  }
  int ReadKey() override { return next_ < codes_.size() ? codes_[next_++] : 13; }

 private:
  std::vector<int> codes_;
  std::size_t next_ = 0;
};

// The time before each key read, so that a key's step is the time to the next read: what the
// user waits for, the rebuild and the bar put back included.
class KeyMarks : public BrowserObserver {
 public:
  void BrowseStarted(const Session&) override {}
  void BeforeKey(const Session&, const ListView&) override { marks.push_back(Timer::now()); }
  std::vector<Timer::time_point> marks;
};

// The list opened into the session as start-up opens it: its names, the file, its kind.
void OpenList(Session& s, FileSystem& fs, const std::string& path) {
  s.ListFileName = path;
  s.ListName = ListName(path);
  s.List.name = path;
  s.List.file = fs.OpenRead(path);
  s.Format = ReadListFormat(s.List);
}

// The real browser and main loop on the list, from the root into its first directory, each key
// of the script timed from its read to the next one, once.
void BrowseSteps(const std::string& path, const std::string& scratch) {
  FileSystem fs;
  SystemClock clock;
  ScriptConsole console({key::Enter, key::End, key::AltM, key::Esc, key::Enter, key::Star,
                         key::AltN, key::Enter, key::F3, key::Enter});
  TextScreen screen(console);
  Session s(screen, fs, clock);
  OpenList(s, fs, path);
  BuildDirIndex(s.List, s.Format, s.Dirs);
  s.WorkDir = s.DataDir = scratch;
  KeyMarks marks;
  RunMainLoop(s, LoadListing, &marks);
  const char* steps[] = {"browse: Enter into the first directory", "browse: End",
                         "browse: Alt+M, rebuilt, bar at the end", "browse: Esc back",
                         "browse: Enter again", "browse: '*'",
                         "browse: Alt+N and its Yes, rebuilt"};
  // Alt+N's Yes is read by its box, which marks nothing: its step ends at the F3 after it.
  for (std::size_t i = 0; i < std::size(steps) && i + 1 < marks.marks.size(); ++i)
    std::printf("%-44s %10.2f ms\n", steps[i],
                std::chrono::duration<double, std::milli>(marks.marks[i + 1] - marks.marks[i])
                    .count());
}

// kestrol-bench --tag-peak LIST [tagged]: the peak resident memory of entering the list's
// first directory, or, with "tagged", of entering it, '*' and F2 as the keys run them (the
// script, SCRIPT.ion and the TAGGED.LST update written to a scratch directory). In kilobytes.
int TagPeakProbe(const std::string& path, bool tagged) {
  FileSystem fs;
  SystemClock clock;
  NullConsole console;
  TextScreen screen(console);
  Session s(screen, fs, clock);
  OpenList(s, fs, path);
  if (s.Format == ListFormat::None) return 1;
  BuildDirIndex(s.List, s.Format, s.Dirs);
  char scratch[] = "/tmp/kestrol-peak-XXXXXX";
  if (::mkdtemp(scratch) == nullptr) return 1;
  s.WorkDir = s.DataDir = std::string(scratch) + "/";
  s.Settings.CheckTaggedLst = s.Settings.MultiLine = true;
  for (const DirRecord& r : s.Dirs) {
    if (r.Implied || r.Path == kYourTaggedPath || r.Path == kOldTaggedPath) continue;
    s.Nav.CurrentPath = r.Path.view();
    break;
  }
  LoadListing(s);
  if (tagged) {
    ListView view(s.Screen, s.Entries, s.CursorIndex, false);
    view.ShowFirstPage();
    TagState t = TagStateOf(s);
    ToggleAllTags(t, view, s.Screen, s.Entries);
    SaveTags(SaveTargetOf(s), s.Tags, s.OldTags, s.TagsChanged);
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("%ld\n", usage.ru_maxrss);
  for (const char* name : {"Script.CMD", "SCRIPT.ion", "TAGGED.LST"})
    std::remove((std::string(scratch) + "/" + name).c_str());
  ::rmdir(scratch);
  return 0;
}

int TaggingBench(const std::string& path, std::string scratch) {
  FileSystem fs;
  SystemClock clock;
  NullConsole console;
  TextScreen screen(console);
  Session s(screen, fs, clock);
  OpenList(s, fs, path);
  if (s.Format == ListFormat::None) {
    std::fprintf(stderr, "%s: not a file list\n", path.c_str());
    return 1;
  }
  BuildDirIndex(s.List, s.Format, s.Dirs);
  const bool ownScratch = scratch.empty();
  if (ownScratch) {
    char tmpl[] = "/tmp/kestrol-bench-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) {
      std::perror("mkdtemp");
      return 1;
    }
    scratch = tmpl;
  }
  if (scratch.back() != '/') scratch += '/';
  s.WorkDir = scratch;
  s.DataDir = scratch;
  s.Settings.CheckTaggedLst = true;
  s.Settings.MultiLine = true;

  // The directory with the most file lines.
  std::string dir;
  std::uint32_t most = 0;
  for (const DirRecord& r : s.Dirs) {
    if (r.Implied || r.Path == kYourTaggedPath || r.Path == kOldTaggedPath) continue;
    s.Nav.CurrentPath = r.Path.view();
    LoadListing(s);
    if (s.EntryCount > most) {
      most = s.EntryCount;
      dir = r.Path.str();
    }
    s.Entries.FreeEntries();
  }
  s.Nav.CurrentPath = dir;
  const std::string taggedLst = scratch + "TAGGED.LST";
  auto reload = [&] {
    s.Entries.FreeEntries();
    LoadListing(s);
  };
  auto untagAll = [&] {
    TagState t = TagStateOf(s);
    ResetTags(t);
  };
  auto star = [&] {
    ListView view(s.Screen, s.Entries, s.CursorIndex, false);
    view.ShowFirstPage();
    TagState t = TagStateOf(s);
    ToggleAllTags(t, view, s.Screen, s.Entries);
  };
  const int runs = 5;
  std::printf("list            %s, %s, directory %s, %u entries, fastest of %d each\n",
              path.c_str(), KindName(s.Format).c_str(), dir.c_str(), most, runs);
  std::fflush(stdout);
  auto enter = [&] { LoadListing(s); };
  auto leave = [&] { s.Entries.FreeEntries(); };
  auto tagAll = [&] {
    untagAll();
    reload();
    star();
  };
  // The base: entering the directory with nothing tagged and no history; whatever the case
  // has set up is put aside for it and back afterwards.
  auto base = [&] {
    TagList tags;
    OldTagList oldTags;
    std::swap(tags, s.Tags);
    std::swap(oldTags, s.OldTags);
    leave();
    const auto t = Timer::now();
    enter();
    const double ms = Ms(t);
    std::swap(tags, s.Tags);
    std::swap(oldTags, s.OldTags);
    return ms;
  };
  auto pair = [&](auto&& prepare, auto&& measured) {
    Paired p;
    for (int r = 0; r < runs; ++r) {
      p.baseMs = std::min(p.baseMs, base());
      prepare();
      const auto t = Timer::now();
      measured();
      p.ms = std::min(p.ms, Ms(t));
    }
    return p;
  };

  Report("'*' tagging every file", pair(
                                       [&] {
                                         untagAll();
                                         reload();
                                       },
                                       star));
  std::printf("%45s%u files, %lld bytes tagged\n", "", s.TaggedCount,
              static_cast<long long>(s.TaggedBytes));

  // '*' leaves every entry of the view flagged, as a view loaded with all of it tagged shows.
  Report("'*' untagging every file", pair(tagAll, star));
  std::printf("%45s%u files, %lld bytes left\n", "", s.TaggedCount,
              static_cast<long long>(s.TaggedBytes));

  tagAll();
  Report("F2: script, SCRIPT.ion, TAGGED.LST update",
         pair(
             [&] {
               std::remove(taggedLst.c_str());
               s.OldTags.clear();
             },
             [&] { SaveTags(SaveTargetOf(s), s.Tags, s.OldTags, s.TagsChanged); }));

  untagAll();
  s.OldTags.clear();
  LoadTaggedLst(s.OldTags, fs, s.DataDir);
  Report("entering it against that TAGGED.LST", pair(leave, enter));
  std::size_t marked = 0;
  for (ListEntry* e = s.Entries.First(); e != s.Entries.Head(); e = e->Next) marked += e->Marked;
  std::printf("%45s%zu names in it, %zu lines marked\n", "", s.OldTags.size(), marked);
  s.OldTags.clear();

  tagAll();
  Report("entering it, everything tagged", pair(leave, enter));
  auto shownTagged = [&] {
    std::size_t shown = 0;
    for (ListEntry* e = s.Entries.First(); e != s.Entries.Head(); e = e->Next) shown += e->Tagged;
    std::printf("%45s%zu lines shown tagged\n", "", shown);
  };
  shownTagged();

  // The same tags in the opposite order, last file first, so that no lookup finds its answer
  // next to the one before.
  untagAll();
  reload();
  std::vector<ListEntry*> files;
  for (ListEntry* e = s.Entries.First(); e != s.Entries.Head(); e = e->Next)
    if (e->Kind == EntryKind::File) files.push_back(e);
  for (auto f = files.rbegin(); f != files.rend(); ++f) {
    const std::uint32_t group = AppendTag(s.Tags, dir, (*f)->Text.view(), EntryKind::File);
    for (ListEntry* d = (*f)->Next; d != s.Entries.Head() && d->Kind == EntryKind::Description;
         d = d->Next)
      AppendTag(s.Tags, dir, d->Text.view(), EntryKind::Description, group);
  }
  Report("entering it, everything tagged bottom up", pair(leave, enter));
  shownTagged();

  BarSteps(s, dir, pair);
  BrowseSteps(path, scratch);

  for (const char* name : {"Script.CMD", "SCRIPT.ion", "TAGGED.LST"})
    std::remove((scratch + name).c_str());
  if (ownScratch) ::rmdir(scratch.c_str());
  return 0;
}

// Every section read through the section reader, nothing done with its lines: the floor of a
// search. Its own function, for a profiler to count by name.
[[gnu::noinline]] std::size_t ReadEverySection(ListFile& list, const DirIndex& index,
                                               ListFormat format) {
  std::size_t lines = 0;
  for (const DirRecord& d : index)
    if (d.Path != kYourTaggedPath && d.Path != kOldTaggedPath)
      ReadSection(list, d, format, {}, [&lines](const SectionLine&) { ++lines; });
  return lines;
}

// The list opened on `fs` and indexed as `format`, as the kind is known.
void IndexAs(const std::string& path, ListFormat format, FileSystem& fs, ListFile& list,
             DirIndex& index) {
  list.fs = &fs;
  list.name = path;
  BuildDirIndex(list, format, index);
}

// kestrol-bench --search LIST KIND TEXT: one plain scan and one search of the whole board
// (TEXT "-": every section read with nothing done), each once, for a profiler to count.
int SearchOnce(const std::string& path, const char* kind, const char* text, bool regex) {
  ListFormat format = ListFormat::None;
  if (!ParseKind(kind, format)) {
    std::fprintf(stderr, "unknown kind %s\n", kind);
    return 2;
  }
  FileSystem fs;
  ListFile list;
  DirIndex index;
  IndexAs(path, format, fs, list, index);
  auto t = Timer::now();
  const long long lines = PlainScan(path);
  const double scanMs = Ms(t);
  t = Timer::now();
  std::size_t hits = 0;
  if (std::strcmp(text, "-") == 0) {
    hits = ReadEverySection(list, index, format);
  } else {
    SearchOptions opt;
    opt.Text = text;
    opt.Kind = regex ? SearchKind::Regex : SearchKind::Text;
    opt.Format = format;
    opt.Progress = [](double, double) { return true; };
    hits = SearchBoard(list, index, opt).Hits.size();
  }
  std::printf("plain scan %.2f ms, %lld lines; %s %.2f ms, %zu %s\n", scanMs, lines,
              std::strcmp(text, "-") == 0 ? "sections" : "search", Ms(t), hits,
              std::strcmp(text, "-") == 0 ? "lines yielded" : "hits");
  return 0;
}

// kestrol-bench --keystroke LIST KIND: the step of the search as it is typed, on the first
// directory of the list (as its listing holds it, continuation lines shown; a list of one
// directory, as genlist -d 1 writes it): the search for a
// text in no line from its first entry round to it again, which is the most a keystroke asks,
// for each kind; the fastest of five each.
int KeystrokeBench(const std::string& path, const char* kind) {
  ListFormat format = ListFormat::None;
  if (!ParseKind(kind, format)) {
    std::fprintf(stderr, "unknown kind %s\n", kind);
    return 2;
  }
  FileSystem fs;
  ListFile list;
  DirIndex index;
  IndexAs(path, format, fs, list, index);
  const DirRecord* dir = nullptr;
  for (const DirRecord& d : index)
    if (dir == nullptr && ViewOfPath(d.Path.view()) == View::Directory && !d.Implied) dir = &d;
  if (dir == nullptr) {
    std::fprintf(stderr, "no directory with lines\n");
    return 2;
  }
  EntryList entries;
  std::uint32_t count = 0;
  const TagList tags;
  const OldTagList old;
  ListingOptions opt;
  opt.CurrentPath = dir->Path.view();
  opt.Format = format;
  opt.CheckTaggedLst = false;
  AddFileEntries(entries, index, tags, old, list, opt, count);
  std::printf("%s: %u entries\n", dir->Path.str().c_str(), count);
  for (const SearchQuery& q :
       {SearchQuery{"kestrolxq"}, SearchQuery{"kestrol*xq", SearchKind::Wildcard},
        SearchQuery{"kestrol.xq", SearchKind::Regex}}) {
    const SearchMatcher m(q, format);
    double best = 1e300;
    for (int r = 0; r < 5; ++r) {
      const auto t = Timer::now();
      const auto hit = FindEntry(entries, entries.First(), 1, Seek::AtOrAfter, true, m);
      best = std::min(best, Ms(t));
      if (hit) std::printf("(found at %u)\n", hit->Index);
    }
    std::printf("keystroke, %-9s %8.2f ms  \"%s\" (goal: at most 50 ms)\n",
                q.Kind == SearchKind::Text       ? "text"
                : q.Kind == SearchKind::Wildcard ? "wildcard"
                                                 : "regex",
                best, q.Text.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "--search") == 0)
    return SearchOnce(argv[2], argv[3], argv[4], argc >= 6 && std::strcmp(argv[5], "regex") == 0);
  if (argc >= 4 && std::strcmp(argv[1], "--keystroke") == 0)
    return KeystrokeBench(argv[2], argv[3]);
  if (argc >= 2 && std::strcmp(argv[1], "--goals") == 0)
    return kestrol::bench::GoalsBench(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "--first-screen") == 0)
    return kestrol::bench::FirstScreenBench(argc, argv);
  if (argc >= 3 && std::strcmp(argv[1], "--first-screen-of") == 0)
    return kestrol::bench::FirstScreenOf(argc, argv);
  if (argc >= 3 && std::strcmp(argv[1], "--memory") == 0)
    return kestrol::bench::MemoryProbe(argc, argv);
  if (argc >= 4 && std::strcmp(argv[1], "--tag-memory") == 0)
    return kestrol::bench::TagMemoryProbe(argc, argv);
  if (argc >= 3 && std::strcmp(argv[1], "--shelf") == 0)
    return kestrol::bench::ShelfBench(argc, argv);
  if (argc >= 3 && std::strcmp(argv[1], "--tag-peak") == 0)
    return TagPeakProbe(argv[2], argc > 3 && std::strcmp(argv[3], "tagged") == 0);
  if (argc >= 3 && std::strcmp(argv[1], "--tags") == 0)
    return TaggingBench(argv[2], argc > 3 ? argv[3] : "");
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: kestrol-bench LIST [BBBS|MBBS|ABBS|Maximus|PCBoard|LISTEM|FBUTIL|AvaiList|"
                 "Febbs|Inferred]\n"
                 "       kestrol-bench --tags LIST [SCRATCH-DIRECTORY]\n"
                 "       kestrol-bench --tag-peak LIST [tagged]\n"
                 "       kestrol-bench --goals [SCRATCH [COLD-DIRECTORY]]\n"
                 "       kestrol-bench --first-screen [SCRATCH [SIZE]] | LIST\n"
                 "       kestrol-bench --first-screen-of LIST [RUNS]\n"
                 "       kestrol-bench --search LIST KIND TEXT|- [regex]\n"
                 "       kestrol-bench --keystroke LIST KIND\n"
                 "       kestrol-bench --shelf DIR [TEXT]\n");
    return 2;
  }
  const std::string path = argv[1];
  FileSystem fs;
  ListFile list;
  list.fs = &fs;
  list.name = path;
  list.file = fs.OpenRead(path);
  const long long size = list.file.Size();
  list.file.Close();

  PlainScan(path);  // warms the page cache so that every reading below meets the same disk
  // Each timing below is the fastest of three, so that a stray pause of the machine does not
  // decide a ratio.
  long long lines = 0;
  double scanMs = 1e300;
  auto t = Timer::now();
  for (int r = 0; r < 3; ++r) {
    t = Timer::now();
    lines = PlainScan(path);
    scanMs = std::min(scanMs, Ms(t));
  }

  // The line reader alone over the whole file, doing nothing with the lines: what every
  // whole-file reading costs before its own work.
  double readerMs = 1e300;
  for (int r = 0; r < 3; ++r) {
    t = Timer::now();
    ReadListLines(list, 0, [](std::string_view, std::int64_t) { return false; });
    readerMs = std::min(readerMs, Ms(t));
  }

  ListFormat format = ListFormat::None;
  double detectMs = 0;
#ifdef KESTROL_BENCH_DETECTION
  t = Timer::now();
  format = ReadListFormat(list);
  detectMs = Ms(t);
#endif
  if (argc > 2 && !ParseKind(argv[2], format)) {
    std::fprintf(stderr, "unknown kind %s\n", argv[2]);
    return 2;
  }
  if (format == ListFormat::None && argc <= 2) {
    // A text that is no list: what refusing it costs, every kind having read it to its end.
    double refuseMs = 1e300;
    for (int r = 0; r < 3; ++r) {
      t = Timer::now();
      if (ReadListFormat(list) != ListFormat::None) return 1;
      refuseMs = std::min(refuseMs, Ms(t));
    }
    std::printf("list            %s, no list, %.1f MB\n", path.c_str(), size / 1048576.0);
    std::printf("plain scan      %10.2f ms  (fastest of 3)\n", scanMs);
    std::printf("refused         %10.2f ms  (fastest of 3; %.2f x the plain scan)\n", refuseMs,
                refuseMs / scanMs);
    return 0;
  }
  if (format == ListFormat::None) {
    std::fprintf(stderr, "%s: kind not decided; name it as the second argument\n", path.c_str());
    return 1;
  }

  DirIndex index;
  double indexMs = 1e300;
  for (int r = 0; r < 3; ++r) {
    index.clear();
    t = Timer::now();
    BuildDirIndex(list, format, index);
    indexMs = std::min(indexMs, Ms(t));
  }

  rusage afterIndex{};
  ::getrusage(RUSAGE_SELF, &afterIndex);

  std::size_t dirs = 0;
  const DirRecord* first = nullptr;
  const DirRecord* last = nullptr;
  for (const DirRecord& r : index) {
    if (r.Path == kYourTaggedPath || r.Path == kOldTaggedPath) continue;
    ++dirs;
    if (r.Implied) continue;
    if (first == nullptr || r.Offset < first->Offset) first = &r;
    if (last == nullptr || r.Offset > last->Offset) last = &r;
  }
  double firstMs = 0, lastMs = 0;
  std::uint32_t firstCount = 0, lastCount = 0;
  if (first != nullptr) {
    firstMs = LoadDirectory(list, index, format, first->Path.str(), firstCount, 20);
    lastMs = LoadDirectory(list, index, format, last->Path.str(), lastCount, 20);
  }

  rusage ru{};
  ::getrusage(RUSAGE_SELF, &ru);
  std::printf("list            %s, %s, %.1f MB\n", path.c_str(), KindName(format).c_str(),
              size / 1048576.0);
  std::printf("plain scan      %10.2f ms  (%.0f MB/s, fastest of 3)\n", scanMs,
              size / 1048576.0 / (scanMs / 1e3));
  std::printf("line reader     %10.2f ms  (fastest of 3; %.2f x the plain scan)\n", readerMs,
              readerMs / scanMs);
#ifdef KESTROL_BENCH_DETECTION
  std::printf("detection       %10.2f ms\n", detectMs);
#else
  std::printf("detection       not built; name the kind as the second argument\n");
#endif
  std::printf(
      "BuildDirIndex   %10.2f ms  (fastest of 3; %.2f x the plain scan, %.3f us per directory)\n",
      indexMs, indexMs / scanMs, dirs ? indexMs * 1e3 / static_cast<double>(dirs) : 0.0);
  if (first != nullptr) {
    std::printf("first directory %10.3f ms  %s, %u entries (fastest of 20)\n", firstMs,
                first->Path.str().c_str(), firstCount);
    std::printf("last directory  %10.3f ms  %s, %u entries (fastest of 20; %.2f x the first)\n",
                lastMs, last->Path.str().c_str(), lastCount, firstMs > 0 ? lastMs / firstMs : 0.0);
  }
  std::printf("directories     %10zu\n", dirs);
  std::printf("lines           %10lld\n", lines);
  std::printf("peak RSS        %10.2f MB after the index, %.2f MB after the loads\n",
              afterIndex.ru_maxrss / 1024.0, ru.ru_maxrss / 1024.0);

  // The search of the whole board as the search box runs it, its progress told as often, each
  // case taken in turns with the plain scan (the fastest of five each), so that both meet the
  // same load of a shared machine; the floor is every section read through the section reader
  // with nothing done with its lines.
  struct SearchCase {
    const char* label;
    const char* text;  // none: the floor
    SearchKind kind = SearchKind::Text;
  };
  // A text in no line reads and looks through every line; "*.ARJ" looks at the file names only;
  // "description" stands in every generated line, so the pass stops at the cap. The regular
  // expressions stand in no line either: the text of the text search; one of classes and
  // repeats; one in which no byte is in every match, so that the library is asked of every
  // line; one anchored, so that the name and the description are each asked. Each is given
  // beside the text search of the same run.
  double textMs = 0;
  for (const SearchCase& c :
       {SearchCase{"every section", nullptr}, SearchCase{"search, no hit", "kestrolxq"},
        SearchCase{"search, wildcard", "*.ARJ"}, SearchCase{"search, capped", "description"},
        SearchCase{"regex, no hit", "kestrolxq", SearchKind::Regex},
        SearchCase{"regex, classes", "f[0-9]+\\.zip [a-z]+ xq", SearchKind::Regex},
        SearchCase{"regex, no byte", "[jqz][0-9]{3}", SearchKind::Regex},
        SearchCase{"regex, anchored", "^[jq]+[0-9]*$", SearchKind::Regex}}) {
    SearchResults found;
    Paired p;
    for (int r = 0; r < 5; ++r) {
      t = Timer::now();
      PlainScan(path);
      p.baseMs = std::min(p.baseMs, Ms(t));
      t = Timer::now();
      if (c.text == nullptr) {
        for (const DirRecord& d : index)
          if (d.Path != kYourTaggedPath && d.Path != kOldTaggedPath)
            ReadSection(list, d, format, {}, [](const SectionLine&) {});
      } else {
        SearchOptions opt;
        opt.Text = c.text;
        opt.Kind = c.kind;
        opt.Format = format;
        opt.Progress = [](double, double) { return true; };
        found = SearchBoard(list, index, opt);
      }
      p.ms = std::min(p.ms, Ms(t));
    }
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    std::printf("%-16s%10.2f ms  %5.2f x the plain scan (%.2f ms beside it)", c.label, p.ms,
                p.ms / p.baseMs, p.baseMs);
    if (c.text != nullptr)
      std::printf(", \"%s\": %zu hits%s, peak RSS %.2f MB", c.text, found.Hits.size(),
                  found.End == SearchEnd::Capped ? " (capped)" : "", after.ru_maxrss / 1024.0);
    if (c.kind == SearchKind::Regex && textMs > 0)
      std::printf(", %.2f x the text search", p.ms / textMs);
    if (c.text != nullptr && std::strcmp(c.label, "search, no hit") == 0) textMs = p.ms;
    std::printf("\n");
  }
  return 0;
}
