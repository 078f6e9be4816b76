#include "browser/toggle.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/interrupt_poll.hpp"
#include "support/fake_console.hpp"
#include "support/screen_text.hpp"
#include "tagging/tag_list.hpp"

namespace kestrol {
namespace {

using testing::kGeometry;

constexpr auto F = EntryKind::File;
constexpr auto D = EntryKind::Description;
constexpr auto Dir = EntryKind::Directory;

// A BBBS file line of `kb` kilobytes (size in columns 20-24).
std::string FileLine(const std::string& name, int kb) {
  std::string l = name;
  l.resize(19, ' ');
  std::string size = std::to_string(kb);
  return l + std::string(5 - size.size(), ' ') + size + " 950505 desc";
}

// One view in the list area with the tag state the browser hands over.
struct View {
  testing::FakeConsole console;
  TextScreen screen{console};
  EntryList entries;
  std::uint32_t cursorIndex = 1;
  TagList tags;
  std::uint32_t count = 0;
  std::int64_t bytes = 0;
  bool changed = false;
  std::string path = "/games/";
  int statusShown = 0;
  std::unique_ptr<ListView> view;

  View& Add(const std::string& text, EntryKind kind, bool tagged = false, bool marked = false) {
    entries.Append(text, kind, tagged, marked);
    return *this;
  }
  // A line of the tagged view or of a search's results, which carries its area.
  View& AddIn(const std::string& area, const std::string& text, EntryKind kind, bool tagged) {
    entries.Append(text, kind, EntryPaths::Tree(area), tagged, false);
    return *this;
  }
  void Show() {
    view = std::make_unique<ListView>(screen, entries, cursorIndex, false);
    view->ShowFirstPage();
  }
  TagState State() {
    return TagState{tags,    count, bytes, changed, ListFormat::BBBS,
                    path,    [this] { ++statusShown; }};
  }
  void Space() {
    TagState t = State();
    ToggleTag(t, *view, screen);
  }
  void Ins() {
    TagState t = State();
    ToggleAllTags(t, *view, screen, entries);
  }
  ListEntry& Entry(int i) {
    ListEntry* e = entries.First();
    while (--i > 0) e = e->Next;
    return *e;
  }
  // Text colour of list position p, the cursor bar taken off.
  int Color(int p) {
    const std::uint8_t a = screen.grid().Attr(1, kGeometry.ScreenRow(p));
    return (view->BarRow().value() == p ? a ^ kBarXor : a) & 0x0F;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const TagRecord& r : tags)
      out.push_back(r.DirPath.str() + (r.Kind == D ? " D " : " F ") + r.Line.str());
    return out;
  }
};

TEST(ToggleTag, AFileLineTakesItsDescriptionLinesAlongAndTheCursorMovesPastThem) {
  View v;
  v.Add("..", Dir)
      .Add(FileLine("DOOM.ZIP", 345), F, false, true)
      .Add("  | shareware", D, true)
      .Add("  | episode one", D)
      .Add(FileLine("NEXT.ZIP", 1), F);
  v.Show();
  v.view->MoveDown();
  v.Space();
  EXPECT_EQ(v.view->CursorEntry(), &v.Entry(5));
  EXPECT_EQ(v.view->BarRow().value(), 5);
  EXPECT_EQ(v.count, 1u);
  EXPECT_EQ(v.bytes, (345) * 1024);
  EXPECT_TRUE(v.changed);
  EXPECT_EQ(v.statusShown, 3) << "the totals are shown after every flipped line";
  // The description that already showed as tagged takes the file's state, it does not flip.
  EXPECT_TRUE(v.Entry(3).Tagged);
  EXPECT_TRUE(v.Entry(4).Tagged);
  EXPECT_EQ(v.Lines(),
            (std::vector<std::string>{"/games/ F " + FileLine("DOOM.ZIP", 345),
                                      "/games/ D   | shareware", "/games/ D   | episode one"}));
  EXPECT_EQ(v.Color(2), color::TaggedMarked);
  EXPECT_EQ(v.Color(3), color::Tagged);
  EXPECT_EQ(v.Color(4), color::Tagged);
  EXPECT_EQ(v.Color(5), color::Normal);
  EXPECT_NE(v.screen.grid().Attr(1, kGeometry.ScreenRow(5)) & 0x40, 0)
      << "the bar is on the next entry";

  // Space again on the file line untags all three and cancels the totals.
  for (int i = 0; i < 3; ++i) v.view->MoveUp();
  v.Space();
  EXPECT_TRUE(v.tags.empty());
  EXPECT_EQ(v.count, 0u);
  EXPECT_EQ(v.bytes, 0);
  EXPECT_FALSE(v.Entry(3).Tagged);
  EXPECT_EQ(v.Color(2), color::Marked);
  EXPECT_EQ(v.Color(3), color::Normal);
}

// Space on a continuation line acts on the file line it belongs to, as on that line: the file
// and its description lines flip together and the bar goes past them (or stays on the last).
TEST(ToggleTag, OnAContinuationLineItTagsTheFileItBelongsTo) {
  struct Case {
    int bar;  // the entry under the bar
    bool nextFile;
    int after;
  };
  const Case cases[] = {{3, true, 5}, {4, true, 5}, {4, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    View v;
    v.Add("..", Dir)
        .Add(FileLine("DOOM.ZIP", 345), F)
        .Add("  | shareware", D)
        .Add("  | episode one", D);
    if (c.nextFile) v.Add(FileLine("NEXT.ZIP", 1), F);
    v.Show();
    for (int i = 1; i < c.bar; ++i) v.view->MoveDown();
    v.Space();
    EXPECT_EQ(v.view->CursorEntry(), &v.Entry(c.after));
    EXPECT_EQ(v.count, 1u);
    EXPECT_EQ(v.bytes, 345 * 1024);
    EXPECT_TRUE(v.Entry(2).Tagged && v.Entry(3).Tagged && v.Entry(4).Tagged);
    EXPECT_EQ(v.Lines(),
              (std::vector<std::string>{"/games/ F " + FileLine("DOOM.ZIP", 345),
                                        "/games/ D   | shareware", "/games/ D   | episode one"}));
    EXPECT_EQ(v.Color(2), color::Tagged);
    EXPECT_EQ(v.Color(4), color::Tagged);
    // Again from a continuation line: untagged.
    v.view->MoveUp();
    if (c.after == 5) v.view->MoveUp();
    v.Space();
    EXPECT_TRUE(v.tags.empty());
    EXPECT_EQ(v.count, 0u);
  }
}

TEST(ToggleTag, OnAnythingButAFileLineOnlyMovesDown) {
  View v;
  v.Add("..", Dir).Add("  | orphan description", D).Add(FileLine("A.ZIP", 1), F);
  v.Show();
  v.Space();
  EXPECT_EQ(v.view->CursorEntry(), &v.Entry(2));
  v.Space();
  EXPECT_EQ(v.view->CursorEntry(), &v.Entry(3));
  EXPECT_TRUE(v.tags.empty());
  EXPECT_FALSE(v.changed);
}

TEST(ToggleTag, OnTheLastEntryTagsItAndStays) {
  View v;
  v.Add(FileLine("A.ZIP", 1), F).Add(FileLine("LAST.ZIP", 20), F);
  v.Show();
  v.view->MoveDown();
  v.Space();
  EXPECT_EQ(v.view->CursorEntry(), &v.Entry(2));
  EXPECT_TRUE(v.Entry(2).Tagged);
  EXPECT_EQ(v.bytes, (20) * 1024);
  // Also when the last entries are the file's descriptions.
  View w;
  w.Add(FileLine("A.ZIP", 1), F).Add("  | one", D).Add("  | two", D);
  w.Show();
  w.Space();
  EXPECT_EQ(w.view->CursorEntry(), &w.Entry(3));
  EXPECT_EQ(w.tags.size(), 3u);
}

TEST(ToggleTag, ALineShownTwiceSharesOneRecordAndTheTotalsFollowTheRecords) {
  View v;
  const std::string same = FileLine("TWICE.ZIP", 30);
  v.Add(same, F).Add(same, F);
  v.Show();
  v.Space();  // tags the first; the second was loaded before and still shows untagged
  v.Space();  // tags the second too: a record of its own
  EXPECT_EQ(v.tags.size(), 2u);
  EXPECT_EQ(v.count, 2u);
  // Rebuilt, both show tagged; untagging each removes one record, and a third untagging of a
  // line that still shows tagged finds none and must not lower the totals again.
  v.Entry(1).Tagged = v.Entry(2).Tagged = true;
  v.view->GoHome();
  v.Space();
  v.Space();
  EXPECT_EQ(v.tags.size(), 0u);
  EXPECT_EQ(v.count, 0u);
  EXPECT_EQ(v.bytes, 0);
  v.Entry(2).Tagged = true;  // stale flag of a line whose record is gone
  v.Space();
  EXPECT_EQ(v.count, 0u);
  EXPECT_EQ(v.bytes, 0);
}

TEST(ToggleAllTags, InsTwiceRestoresEveryTagAndBothTotals) {
  View v;
  v.Add("..", Dir)
      .Add(FileLine("ONE.ZIP", 10), F, true)
      .Add("  | one's", D, true)
      .Add(FileLine("TWO.ZIP", 200), F)
      .Add("  | two's", D)
      .Add("  | more", D)
      .Add(FileLine("THREE.ZIP", 3000), F);
  for (int i = 1; i <= 20; ++i) v.Add(FileLine("F" + std::to_string(i), i), F);
  // The view's first tag, as the loader found it.
  std::uint32_t g = AppendTag(v.tags, "/games/", v.Entry(2).Text.view(), F, 0, 10 * 1024);
  AppendTag(v.tags, "/games/", "  | one's", D, g);
  v.count = 1;
  v.bytes = 10 * 1024;
  v.Show();
  for (int i = 0; i < 22; ++i) v.view->MoveDown();  // the page scrolled: rows 1-19 from entry 5
  ListEntry* top = v.view->TopEntry();
  ListEntry* cursor = v.view->CursorEntry();
  const auto before = v.Lines();

  v.Ins();
  EXPECT_FALSE(v.Entry(2).Tagged);
  EXPECT_FALSE(v.Entry(3).Tagged);
  EXPECT_TRUE(v.Entry(4).Tagged);
  EXPECT_TRUE(v.Entry(6).Tagged);
  EXPECT_EQ(v.count, 22u);
  EXPECT_EQ(v.bytes, (200 + 3000 + 210) * 1024);
  EXPECT_EQ(v.view->TopEntry(), top);
  EXPECT_EQ(v.view->CursorEntry(), cursor);
  // The page is drawn in the new colours, the bar kept where it was.
  for (int p = 1; p <= kGeometry.ListRows(); ++p) EXPECT_EQ(v.Color(p), color::Tagged) << p;
  EXPECT_NE(v.screen.grid().Attr(1, kGeometry.ScreenRow(v.view->BarRow().value())) & 0x40, 0);

  v.Ins();
  EXPECT_EQ(v.count, 1u);
  EXPECT_EQ(v.bytes, (10) * 1024);
  EXPECT_EQ(v.Lines(), before);
  for (int i = 1; i <= 27; ++i) {
    EXPECT_EQ(v.Entry(i).Tagged, i == 2 || i == 3) << i;
  }
}

TEST(ToggleAllTags, AViewWithoutFileLinesChangesNothing) {
  View v;
  v.Add("..", Dir).Add("sub", Dir).Add("  | lone description", D);
  v.Show();
  v.Ins();
  EXPECT_FALSE(v.changed);
  EXPECT_TRUE(v.tags.empty());
  EXPECT_FALSE(v.Entry(3).Tagged);
  View empty;
  empty.Show();
  empty.Ins();
  EXPECT_FALSE(empty.changed);
}

// The tagged view lists the records' lines, each carrying its record's directory.
TEST(ToggleTag, TaggingAgainInTheTaggedViewKeepsTheBoardDirectory) {
  View v;
  v.path = kYourTaggedPath;
  std::uint32_t g = AppendTag(v.tags, "/games/doom/", FileLine("DOOM.ZIP", 5), F, 0, 5 * 1024);
  AppendTag(v.tags, "/games/doom/", "  | doom's", D, g);
  AppendTag(v.tags, "/utils/", FileLine("PKZ.EXE", 7), F, 0, 7 * 1024);
  v.count = 2;
  v.bytes = 12 * 1024;
  for (const TagRecord& r : v.tags) v.AddIn(r.DirPath.str(), r.Line.str(), r.Kind, true);
  v.Show();
  v.Space();  // untags DOOM.ZIP with its description
  EXPECT_EQ(v.Lines(), (std::vector<std::string>{"/utils/ F " + FileLine("PKZ.EXE", 7)}));
  EXPECT_EQ(v.view->CursorEntry(), &v.Entry(3));
  EXPECT_EQ(v.Color(1), color::Normal) << "the line stays on screen, untagged";
  v.view->MoveUp();
  v.view->MoveUp();
  v.Space();  // and tags it again
  EXPECT_EQ(v.Lines(), (std::vector<std::string>{"/utils/ F " + FileLine("PKZ.EXE", 7),
                                                 "/games/doom/ F " + FileLine("DOOM.ZIP", 5),
                                                 "/games/doom/ D   | doom's"}));
  v.Ins();
  v.Ins();
  for (const TagRecord& r : v.tags) EXPECT_NE(r.DirPath, kYourTaggedPath) << r.Line;
  EXPECT_EQ(v.count, 2u);
  EXPECT_EQ(v.bytes, (12) * 1024);
}

// A file line without a blank reads its size from the entry after it, and that entry differs
// between views: untagging takes back what tagging added, never the size read again.
TEST(ToggleTag, UntaggingTakesBackWhatTaggingAddedInAnyView) {
  const std::string name = "A_NAME_TOO_LONG_FOR_ITS_COLUMN.ZIP";
  const std::string desc250 = std::string(19, ' ') + "  250 its description";
  struct Case {
    const char* name;
    std::string tagPath;
    std::vector<std::pair<std::string, EntryKind>> tagHere;  // the name's line comes first
    std::string untagPath;
    std::vector<std::pair<std::string, EntryKind>> untagHere;
  } cases[] = {
      {"MultiLine on, then off: the last file line reads the head",
       "/games/",
       {{name, F}, {desc250, D}},
       "/games/",
       {{name, F}}},
      {"MultiLine off, then the tagged view without the next file",
       "/games/",
       {{name, F}, {FileLine("NEXT.ZIP", 7), F}},
       kYourTaggedPath,
       {{name, F}}},
      {"the tagged view, then the directory with its description",
       kYourTaggedPath,
       {{name, F}},
       "/games/",
       {{name, F}, {desc250, D}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View tag;
    tag.path = c.tagPath;
    // The tagged view's lines carry their area, /games/ here.
    for (const auto& [text, kind] : c.tagHere) tag.AddIn("/games/", text, kind, false);
    tag.Show();
    tag.Space();
    ASSERT_EQ(tag.count, 1u);

    View untag;
    untag.tags = tag.tags;
    untag.count = tag.count;
    untag.bytes = tag.bytes;
    untag.path = c.untagPath;
    for (const auto& [text, kind] : c.untagHere) untag.AddIn("/games/", text, kind, text == name);
    untag.Show();
    untag.Space();
    EXPECT_TRUE(untag.tags.empty());
    EXPECT_EQ(untag.count, 0u);
    EXPECT_EQ(untag.bytes, 0) << "tagged as " << tag.bytes << " bytes";
  }
}

// Ins over a view far longer than one poll asks the keyboard as it goes, so a break key ends it
// where it is; the totals are drawn once, after the walk. So does Space over a file line with
// as many description lines.
TEST(LongTagging, InsAndSpacePollTheKeyboardOnTheWay) {
  const std::size_t files = 3 * kPollSteps;
  View v;
  for (std::size_t i = 0; i < files; ++i) v.Add(FileLine("F" + std::to_string(i), 1), F);
  v.Show();
  v.Ins();
  EXPECT_EQ(v.tags.size(), files);
  EXPECT_GE(v.console.polls, 3);
  EXPECT_EQ(v.statusShown, 1);

  View broken;
  for (std::size_t i = 0; i < files; ++i) broken.Add(FileLine("F" + std::to_string(i), 1), F);
  broken.Show();
  broken.console.breakAtPoll = 2;
  EXPECT_THROW(broken.Ins(), testing::BreakPressed);
  EXPECT_GT(broken.tags.size(), 0u);
  EXPECT_LT(broken.tags.size(), files) << "the break came in the middle of the walk";

  // Space on one file line with that many description lines below it.
  View one;
  one.Add(FileLine("ONE.ZIP", 1), F);
  for (std::size_t i = 0; i < files; ++i) one.Add("  | alike", D);
  one.Show();
  one.Space();
  EXPECT_EQ(one.tags.size(), files + 1);
  EXPECT_GE(one.console.polls, 3);
}

// A bar's stop, asked every few thousand entries, ends the walk of '*' at a file line: every
// file flipped so far with its description lines, the totals matching the records.
TEST(LongTagging, AStopEndsTheWalkAtAFileLine) {
  const std::size_t files = 3 * kPollSteps;
  View v;
  for (std::size_t i = 0; i < files; ++i) {
    v.Add(FileLine("F" + std::to_string(i), 1), F);
    v.Add("  | its description", D);
  }
  v.Show();
  std::vector<std::uint32_t> asked;
  TagState t = v.State();
  ASSERT_TRUE(ToggleAllTags(t, *v.view, v.screen, v.entries, [&](std::uint32_t walked) {
    asked.push_back(walked);
    return asked.size() == 2;
  }));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_GE(asked[1], asked[0] + kPollSteps);
  EXPECT_GT(v.count, 0u);
  EXPECT_LT(v.count, files) << "stopped in the middle";
  EXPECT_EQ(v.tags.size(), 2 * v.count) << "every file flipped with its description";
  EXPECT_EQ(v.bytes, static_cast<std::int64_t>(v.count) * 1024);
  EXPECT_EQ(v.statusShown, 1);
}

TEST(ResetTags, EmptiesTheListAndTotalsButLeavesTagsChanged) {
  View v;
  AppendTag(v.tags, "/a/", "A.ZIP", F);
  v.count = 1;
  v.bytes = 99 * 1024;
  v.changed = true;
  TagState t = v.State();
  EXPECT_TRUE(ResetTags(t)) << "the view is rebuilt";
  EXPECT_TRUE(v.tags.empty());
  EXPECT_EQ(v.count, 0u);
  EXPECT_EQ(v.bytes, 0);
  EXPECT_TRUE(v.changed);
}

}  // namespace
}  // namespace kestrol
