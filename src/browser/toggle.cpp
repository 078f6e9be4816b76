#include "browser/toggle.hpp"

#include "browser/session.hpp"
#include "browser/status_lines.hpp"
#include "model/view.hpp"
#include "platform/interrupt_poll.hpp"
#include "tagging/tag_list.hpp"

namespace kestrol {

namespace {

// The board directory of a line in the current view: the tagged view's lines and a search's
// hits carry their own, every other view's lines are those of the directory shown.
std::string_view DirectoryOf(const TagState& t, const ListEntry& e) {
  const View view = ViewOfPath(t.currentPath);
  return view == View::Search || view == View::Tagged ? e.TreePath() : t.currentPath;
}

// A flipped file line: its new state, and the group and directory its description lines join.
struct Flip {
  bool tag = false;
  std::uint32_t group = 0;
  std::string_view dir;
};

Flip FlipFile(TagState& t, ListEntry& e) {
  t.tagsChanged = true;
  Flip f;
  f.tag = !e.Tagged;
  e.Tagged = f.tag;
  f.dir = DirectoryOf(t, e);
  if (f.tag) {
    const std::int64_t bytes = EntryBytes(e, t.format);
    f.group = AppendTag(t.tags, f.dir, e.Text.view(), EntryKind::File, 0, bytes);
    AddToTotals({t.taggedCount, t.taggedBytes}, bytes);
  } else {
    const auto removed = RemoveTag(t.tags, e.Text.view(), f.dir);
    // A line shown twice in one view shares one record: only the record's own untagging
    // counts, so that the totals always match the TagList.
    if (removed) SubtractFromTotals({t.taggedCount, t.taggedBytes}, removed->Bytes);
  }
  return f;
}

// A description line under a flipped file line takes the file line's new state. Untagging
// needs no record work: the file's description records went with it.
void FlipDescription(TagState& t, ListEntry& e, const Flip& f) {
  t.tagsChanged = true;
  e.Tagged = f.tag;
  if (f.tag) AppendTag(t.tags, f.dir, e.Text.view(), EntryKind::Description, f.group);
}

void ShowStatus(const TagState& t) {
  if (t.showStatus) t.showStatus();
}

// The entry under the bar drawn again in its new colour, the bar kept.
void RedrawCursorRow(ListView& view, TextScreen& screen) {
  ToggleHighlight(screen, view.BarRow());
  view.DrawEntry(*view.CursorEntry(), view.BarRow());
  ToggleHighlight(screen, view.BarRow());
}

}  // namespace

TagState TagStateOf(Session& session) {
  return TagState{session.Tags,
                  session.TaggedCount,
                  session.TaggedBytes,
                  session.TagsChanged,
                  session.Format,
                  session.Nav.CurrentPath.view(),
                  [&session] { DrawStatus(session); }};
}

namespace {

// The bar from a continuation line up to the file line it belongs to, if it has one.
void UpToItsFileLine(ListView& view) {
  const ListEntry* e = view.CursorEntry();
  while (e->Kind == EntryKind::Description) e = e->Prev;
  if (e->Kind != EntryKind::File) return;
  while (view.CursorEntry() != e && !view.MoveUp()) {
  }
}

}  // namespace

bool ToggleTag(TagState& t, ListView& view, TextScreen& screen) {
  if (view.CursorEntry()->Kind == EntryKind::Description) UpToItsFileLine(view);
  if (view.CursorEntry()->Kind != EntryKind::File) {
    view.MoveDown();
    return false;
  }
  const Flip f = FlipFile(t, *view.CursorEntry());
  RedrawCursorRow(view, screen);
  ShowStatus(t);
  // A hostile list may give one file a million description lines.
  const InterruptPoll keys = [&screen] { screen.PollKeys(); };
  PollEvery poll(keys);
  while (!view.MoveDown() && view.CursorEntry()->Kind == EntryKind::Description) {
    poll.Step();
    FlipDescription(t, *view.CursorEntry(), f);
    RedrawCursorRow(view, screen);
    ShowStatus(t);
  }
  return true;
}

namespace {

// The file lines of the view, and those of them not tagged.
struct FileCount {
  std::size_t files = 0;
  std::size_t untagged = 0;
};

FileCount CountFiles(EntryList& entries) {
  FileCount c;
  for (const ListEntry* e = entries.First(); e != entries.Head(); e = e->Next) {
    if (e->Kind != EntryKind::File) continue;
    ++c.files;
    c.untagged += !e->Tagged;
  }
  return c;
}

// Keeps the index's slot of the file line a few lines on being fetched while this one is
// flipped: on a million files the lookups, not the flips, are the cost.
class Lookahead {
 public:
  Lookahead(const TagState& t, ListEntry* from, ListEntry* head) : t_(t), at_(from), head_(head) {}
  void Step() {
    if (lead_ > 0) --lead_;
    for (; lead_ < kLead && at_ != head_; at_ = at_->Next) {
      if (at_->Kind != EntryKind::File) continue;
      t_.tags.Prefetch(at_->Text.view(), DirectoryOf(t_, *at_));
      ++lead_;
    }
  }

 private:
  static constexpr int kLead = 16;
  const TagState& t_;
  ListEntry* at_;
  ListEntry* head_;
  int lead_ = 0;
};

// Flips every file line with the description lines below it, `stop` asked every few thousand
// entries; says whether any was flipped.
bool FlipEveryFile(TagState& t, EntryList& entries, PollEvery& poll, const WalkStop& stop) {
  ListEntry* const head = entries.Head();
  ListEntry* e = entries.First();
  Lookahead ahead(t, e, head);
  bool flipped = false;
  std::uint32_t walked = 0;
  std::uint32_t stopDue = kPollSteps;
  for (;;) {
    poll.Step();
    if (stop && ++walked >= stopDue) {
      stopDue = walked + kPollSteps;
      if (stop(walked)) break;
    }
    if (e->Kind == EntryKind::File) {
      ahead.Step();
      const Flip f = FlipFile(t, *e);
      flipped = true;
      while (e != head->Prev && e->Next->Kind == EntryKind::Description) {
        ++walked;
        poll.Step();
        e = e->Next;
        FlipDescription(t, *e, f);
      }
    }
    if (AdvanceEntry(e, head)) break;
  }
  return flipped;
}

// The page drawn again in the entries' new colours, the bar kept.
void RedrawPage(ListView& view, TextScreen& screen, const ListEntry* head) {
  if (view.TopEntry() == head) return;
  ToggleHighlight(screen, view.BarRow());
  int row = kFirstListRow.value();
  for (ListEntry* p = view.TopEntry(); p != head && row <= view.LastRow().value(); p = p->Next) {
    view.DrawEntry(*p, ListPosition(row++));
    if (p == view.BottomEntry()) break;
  }
  ToggleHighlight(screen, view.BarRow());
}

}  // namespace

bool ToggleAllTags(TagState& t, ListView& view, TextScreen& screen, EntryList& entries,
                   const WalkStop& stop) {
  // A view of millions of lines takes a while: Ctrl+C must still end the program.
  const InterruptPoll keys = [&screen] { screen.PollKeys(); };
  PollEvery poll(keys);
  const FileCount count = CountFiles(entries);
  if (count.files == 0) return false;
  // The index made big enough at once, rather than grown step by step.
  t.tags.Reserve(count.untagged);
  const bool flipped = FlipEveryFile(t, entries, poll, stop);
  // Nothing is shown until the walk ends, so the totals are drawn once: the screen is the one
  // that drawing them after every line would leave, without the cost per line.
  if (flipped) ShowStatus(t);
  RedrawPage(view, screen, entries.Head());
  return flipped;
}

bool ResetTags(TagState& t) {
  ClearTagList(t.tags);
  t.taggedCount = 0;
  t.taggedBytes = 0;
  return true;
}

}  // namespace kestrol
