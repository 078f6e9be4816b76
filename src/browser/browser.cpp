#include "browser/browser.hpp"

#include <optional>
#include <string>

#include "browser/status_lines.hpp"
#include "browser/toggle.hpp"
#include "dialogs/config_dialog.hpp"
#include "dialogs/filespec_dialog.hpp"
#include "dialogs/help_screen.hpp"
#include "dialogs/info_viewer.hpp"
#include "dialogs/save_dialog.hpp"
#include "dialogs/tree_view.hpp"
#include "dialogs/yes_no_dialog.hpp"
#include "screen/keys.hpp"

namespace kestrol {

namespace {

constexpr char kRoot[] = "/";

// Drops the last component: "/a/b/" becomes "/a/".
void RemoveLastComponent(Text80& path) {
  std::string p = path.str();
  if (p.size() <= 1) return;
  p.pop_back();
  while (!p.empty() && p.back() != '/') p.pop_back();
  path = p;
}

// The name PathHistory keeps for an entry: a subdirectory's own path component, which its
// shown text may differ from; the text of any other entry.
std::string_view HistoryName(const ListEntry& e) {
  return e.DirName ? std::string_view(*e.DirName) : e.Text.view();
}

bool IsSkippedByStep(const ListEntry& e) {
  return e.Kind == EntryKind::Head || e.Kind == EntryKind::Description;
}

class Browser {
 public:
  Browser(Session& s, BrowserObserver* observer)
      : s_(s),
        observer_(observer),
        listing_(ViewOfPath(s.CurrentPath.view())),
        view_(s.Screen, s.Entries, s.CursorIndex, TreeMode(s.CurrentView)) {}

  void Run() {
    view_.ShowFirstPage();
    leave_ = false;
    if (s_.RestoreCursor) RestoreCursorPosition();
    if (observer_ != nullptr) observer_->BrowseStarted(s_);
    while (!s_.QuitRequested && !leave_) {
      DrawStatus(s_);
      s_.Screen.TextColor(color::Normal);
      if (observer_ != nullptr) observer_->BeforeKey(s_, view_);
      HandleKey(s_.Screen.ReadKeyPress());
    }
    // The next turn shows the lines F5 or F6 made, or else what CurrentPath now lists.
    s_.CurrentView = prepared_.value_or(ViewOfPath(s_.CurrentPath.view()));
  }

 private:
  // Every step is drawn as a single MoveDown draws it, so a name below the first page ends up
  // on the last row. A subdirectory of that name is preferred to any other entry with that
  // text, so that coming back from a directory the list names ".." lands on it and not on the
  // way up.
  void RestoreCursorPosition() {
    const std::string name = LastPath(s_.PathHistory);
    const ListEntry* head = s_.Entries.Head();
    const ListEntry* target = nullptr;
    for (const ListEntry* e = head->Next; e != head; e = e->Next) {
      if (e->DirName && *e->DirName == name) {
        target = e;
        break;
      }
      if (target == nullptr && e->Text == name) target = e;
    }
    while (view_.CursorEntry() != target) {
      if (view_.MoveDown()) break;
    }
    PopPath(s_.PathHistory);
    s_.RestoreCursor = false;
  }

  // Up and Down pass over description lines; they stop on one only at the end of the list.
  void StepUp() {
    while (!view_.MoveUp() && IsSkippedByStep(*view_.CursorEntry())) {
    }
  }
  void StepDown() {
    while (!view_.MoveDown() && IsSkippedByStep(*view_.CursorEntry())) {
    }
  }

  View shown() const { return s_.CurrentView; }

  void HandleKey(Key pressed) {
    const ListEntry& cursor = *view_.CursorEntry();
    switch (pressed.value()) {
      case key::Up.value():
        StepUp();
        break;
      case key::Down.value():
        StepDown();
        break;
      case key::PgUp.value():
        view_.PageUp();
        break;
      case key::PgDn.value():
        view_.PageDown();
        break;
      case key::Home.value():
        view_.GoHome();
        break;
      case key::End.value():
        view_.GoEnd();
        break;
      case key::Enter.value():
      case key::Right.value():
        if (shown() == View::Tree) {
          // The directory behind the line; PathHistory becomes its components.
          JumpFromTree(cursor, s_.CurrentPath);
          RebuildPathHistory(s_.CurrentPath.view(), s_.PathHistory);
          leave_ = true;
        } else {
          leave_ = EnterDirectory(s_, cursor);
        }
        break;
      case key::Left.value():
        leave_ = TreeMode(shown()) ? true : LeaveDirectory(s_);
        break;
      case key::Esc.value():
        if (TreeMode(shown())) {
          leave_ = true;
        } else if (s_.CurrentPath == kRoot) {
          QuitFlow(s_);
        } else {
          leave_ = LeaveDirectory(s_);
        }
        break;
      case key::Backspace.value():
        leave_ = BackToRoot(s_);
        break;
      case key::Tab.value():
        if (!TreeMode(shown())) leave_ = ToggleTaggedView(s_, cursor);
        break;
      case key::Space.value():
        // Also in the tree and information views, as long as CurrentPath is not the history.
        if (listing_ != View::History) {
          TagState tags = TagStateOf(s_);
          ToggleTag(tags, view_, s_.Screen);
        }
        break;
      case key::Star.value():
      case key::Ins.value():
        if (!TreeMode(shown()) && listing_ != View::History) {
          TagState tags = TagStateOf(s_);
          ToggleAllTags(tags, view_, s_.Screen, s_.Entries);
        }
        break;
      case key::F1.value():
        HelpScreen(s_.Screen);
        break;
      case key::F2.value():
        if (s_.TaggedCount != 0) {
          SaveTags(SaveTargetOf(s_), s_.Tags, s_.OldTags, s_.TagsChanged);
          leave_ = true;
        }
        break;
      case key::F3.value():
      case key::AltX.value():
      case key::AltQ.value():
        QuitFlow(s_);
        break;
      // F4, F5 and F6 open the dialogs layer's views; the next turn of the main loop shows
      // the lines that F5 and F6 prepared.
      case key::F4.value():
        ConfigDialog(s_.Screen, s_.Files, s_.DataDir, s_.Settings);
        leave_ = true;
        break;
      case key::F5.value():
        if (!s_.InTabView() && !TreeMode(shown())) {
          s_.Entries.FreeEntries();
          TreeView(s_.Screen, s_.Dirs, s_.Entries, s_.EntryCount);
          prepared_ = View::Tree;
          leave_ = true;
        }
        break;
      case key::F6.value():
        s_.Entries.FreeEntries();
        InfoViewer(s_.Screen, s_.Files, s_.HomeDir, s_.Entries, s_.EntryCount);
        prepared_ = View::Info;
        leave_ = true;
        break;
      case key::AltF.value():
        FileSpecDialog(s_.Screen, s_.FileSpec);
        leave_ = true;
        break;
      case key::AltN.value():
        if (ResetDialog(s_.Screen)) {
          TagState tags = TagStateOf(s_);
          leave_ = ResetTags(tags);
        }
        break;
      case key::AltM.value():
        // Only in memory: the settings file is written by the configuration dialog.
        s_.Settings.MultiLine = !s_.Settings.MultiLine;
        leave_ = true;
        break;
      default:
        break;
    }
  }

  Session& s_;
  BrowserObserver* observer_;
  // What CurrentPath lists, also under the tree and information views.
  const View listing_;
  ListView view_;
  bool leave_ = false;
  std::optional<View> prepared_;  // the tree or information view made for the next turn
};

}  // namespace

void Browse(Session& s, BrowserObserver* observer) {
  s.CursorIndex = 1;
  // The tree and information views hold for this run only: they come prepared by the key that
  // opened them. Any other run shows what CurrentPath lists.
  if (!TreeMode(s.CurrentView)) s.CurrentView = ViewOfPath(s.CurrentPath.view());
  Browser(s, observer).Run();
}

bool EnterDirectory(Session& s, const ListEntry& cursor) {
  if (TreeMode(s.CurrentView) || cursor.Kind != EntryKind::Directory || s.InTabView()) return false;
  // Only the listing's own ".." climbs; a subdirectory is entered by its path component,
  // whatever its shown text.
  if (!cursor.DirName && cursor.Text == "..") {
    if (s.CurrentPath.size() > 1) {
      RemoveLastComponent(s.CurrentPath);
      s.RestoreCursor = true;
    }
    return true;
  }
  const std::string_view name = HistoryName(cursor);
  PushPath(name, s.PathHistory);
  s.CurrentPath = s.CurrentPath.str() + std::string(name) + "/";
  return true;
}

bool LeaveDirectory(Session& s) {
  if (s.CurrentPath == kRoot || s.InTabView()) return false;
  RemoveLastComponent(s.CurrentPath);
  s.RestoreCursor = true;
  return true;
}

bool BackToRoot(Session& s) {
  if (TreeMode(s.CurrentView)) return true;
  if (s.InTabView() || s.PathHistory.empty()) return false;
  // The oldest name is the first-level directory that leads here; the restore pops it.
  s.PathHistory.resize(1);
  s.RestoreCursor = true;
  s.CurrentPath = Text80(kRoot);  // a move: GCC 12 at -O3 misreads assign() (-Wrestrict)
  return true;
}

bool ToggleTaggedView(Session& s, const ListEntry& cursor) {
  if (!s.InTabView()) {
    PushPath(HistoryName(cursor), s.PathHistory);
    s.SavedPath = s.CurrentPath;
    s.CurrentPath = PathOfView(View::Tagged);
  } else {
    s.RestoreCursor = true;
    s.CurrentPath = *s.SavedPath;
    s.SavedPath.reset();
  }
  return true;
}

void QuitFlow(Session& s) {
  if (QuitDialog(s.Screen)) {
    if (s.TaggedCount != 0 && s.TagsChanged) {
      switch (SaveChangesDialog(s.Screen)) {
        case Answer::Yes:
          // A save that failed keeps the program, and the tags, for another try.
          s.QuitRequested = SaveTagsOnQuit(s);
          break;
        case Answer::No:
          s.QuitRequested = true;
          break;
        case Answer::Cancel:
          break;
      }
    } else {
      s.QuitRequested = true;
    }
  }
  s.Screen.TextBackground(color::Black);
}

SaveTarget SaveTargetOf(Session& s) {
  return SaveTarget{s.Screen, s.Files,    s.Calendar, s.Settings,
                    s.Format, s.ListName, s.WorkDir,  s.DataDir};
}

bool SaveTagsOnQuit(Session& s) {
  return SaveTags(SaveTargetOf(s), s.Tags, s.OldTags, s.TagsChanged);
}

}  // namespace kestrol
