#include "dialogs/search_dialog.hpp"

#include <string>

#include "dialogs/text_field.hpp"
#include "model/text.hpp"
#include "screen/draw.hpp"
#include "screen/keys.hpp"

namespace kestrol {

namespace {

// Two rows below the question, as the filespec field stands in its box.
CellPos FieldOf(const BoxPlace& box) {
  return {box.left + 5, box.top + 4};
}

TextField SearchField(const BoxPlace& box) {
  return {FieldOf(box), kSearchFieldMax, 32};
}

// What the bottom border says: the kind the text is matched as, and the case where it can count.
std::string KindLabel(const SearchQuery& q) {
  switch (MatchedAs(q.Kind, q.Text)) {
    case SearchKind::Wildcard:
      return q.Kind == SearchKind::Wildcard ? " Tab: Wildcard " : " Tab: Text (wildcard) ";
    case SearchKind::Regex:
      return std::string(" Tab: Regex  Alt+C: ") + (q.ExactCase ? "Exact case " : "Smart case ");
    case SearchKind::Text:
      break;
  }
  return std::string(" Tab: Text  Alt+C: ") + (q.ExactCase ? "Exact case " : "Any case ");
}

// The box as the query stands, and what is wrong with it under the field.
void DrawSearchBox(TextScreen& s, const BoxPlace& box, std::string_view question,
                   const SearchQuery& q, const std::string& problem, std::size_t pos) {
  DrawQuestionBox(s, box, " Search ", question);
  DrawTitle(s, box.left + 2, box.top + box.height - 1, KindLabel(q));
  if (!problem.empty()) {
    const std::size_t room = static_cast<std::size_t>(box.width - 4);
    const std::string said(FirstBytes(problem, room));
    s.TextBackground(color::Red);
    s.TextColor(color::Yellow);
    s.GotoXY(said.size() <= kSearchFieldMax ? box.left + 5 : box.left + 2, box.top + 5);
    s.Write(said);
  }
  DrawTextField(s, SearchField(box), q.Text, pos);
}

// Up and Down through the texts searched before, the newest first; `draft` keeps what was
// typed before the first Up, for Down past the newest.
class Recall {
 public:
  explicit Recall(const SearchHistory* history) : history_(history) {}
  // The text to show after Up (older) or Down (newer), or none at either end.
  std::optional<std::string> Step(bool older, const std::string& typed) {
    const std::size_t n = history_ == nullptr ? 0 : history_->size();
    if (older) {
      if (back_ == n) return std::nullopt;
      if (back_ == 0) draft_ = typed;
      ++back_;
    } else {
      if (back_ == 0) return std::nullopt;
      --back_;
    }
    return back_ == 0 ? draft_ : (*history_)[n - back_];
  }

 private:
  const SearchHistory* history_;
  std::size_t back_ = 0;  // how far back the text shown is; 0: the draft
  std::string draft_;
};

}  // namespace

std::optional<std::string> SearchDialog(TextScreen& s) {
  std::string copy;
  ScreenGuard guard(s);
  const BoxLayer layer(s, &Geometry::SearchBox);
  const BoxPlace box = s.geometry().SearchBox();
  DrawQuestionBox(s, box, " Search ", kBoardSearchQuestion);
  TextField field = SearchField(box);
  field.moves = &layer;
  const int code = EditTextField(s, field, copy);
  s.TextBackground(color::Black);
  s.TextColor(color::Normal);
  if (code == key::Esc.code()) return std::nullopt;
  return copy;
}

// The screen behind the box, given back on every way out; the search as it is typed draws on
// it between two drawings of the box. At a resize the layers below draw it anew, and it is
// kept again as they leave it.
class BehindBox : public ScreenLayer {
 public:
  explicit BehindBox(TextScreen& s) : ScreenLayer(s), saved_(SaveScreen(s)) {}
  ~BehindBox() override {
    if (saved_.grid.rows() == s_.Rows() && saved_.grid.cols() == s_.Cols())
      RestoreScreen(s_, saved_);
  }
  void Draw() override { saved_ = SaveScreen(s_); }
  BehindBox(const BehindBox&) = delete;
  BehindBox& operator=(const BehindBox&) = delete;
  template <class Drawing>
  void DrawBehind(Drawing draw) {
    RestoreScreen(s_, saved_);
    draw();
    saved_ = SaveScreen(s_);
  }

 private:
  SavedScreen saved_;
};

std::optional<SearchQuery> SearchDialog(TextScreen& s, const SearchBoxSetup& setup) {
  // A resize while the box is open: the screen behind drawn anew, the box where it stands now.
  BehindBox behind(s);
  const BoxLayer layer(s, &Geometry::SearchBox);
  SearchQuery q{{}, setup.Start.Kind, setup.Start.ExactCase};
  std::string problem;
  std::size_t pos = 1;
  Recall recall(setup.History);
  SearchQuery shown = q;  // as Typed was told it last
  std::optional<Key> k;
  DrawSearchBox(s, s.geometry().SearchBox(), setup.Question, q, problem, pos);
  ShowCursor(s);
  while (true) {
    k = EditTextFieldStep(s, SearchField(s.geometry().SearchBox()), q.Text, pos);
    if (k == key::Esc || (k == key::Enter && problem.empty())) break;
    if (k == key::Up || k == key::Down) {
      if (std::optional<std::string> text = recall.Step(k == key::Up, q.Text)) {
        q.Text = std::move(*text);
        pos = q.Text.size() + 1;
      }
    } else if (k == key::Tab) {
      q.Kind = NextSearchKind(q.Kind);
    } else if (k == key::Alt('C')) {
      q.ExactCase = !q.ExactCase;
    }
    problem = setup.Check ? setup.Check(q) : std::string();
    if (setup.Typed && (q.Text != shown.Text || q.Kind != shown.Kind ||
                        q.ExactCase != shown.ExactCase)) {
      behind.DrawBehind([&] { setup.Typed(q); });
      shown = q;
    }
    DrawSearchBox(s, s.geometry().SearchBox(), setup.Question, q, problem, pos);
  }
  HideCursor(s);
  s.TextBackground(color::Black);
  s.TextColor(color::Normal);
  if (k == key::Esc) return std::nullopt;
  return q;
}

SearchBarBox::SearchBarBox(TextScreen& s) : s_(s), guard_(s) {
  const BoxPlace box = s.geometry().SearchBarBox();
  DrawBox(s, box);
  DrawTitle(s, box.left + 2, box.top, " Searching ");
  s.TextBackground(color::Red);
  s.TextColor(color::White);
  DrawEmptyBar(s, s.geometry().SearchBar());
  s.Present();
}

SearchBarBox::~SearchBarBox() {
  s_.TextBackground(color::Black);
  s_.TextColor(color::Normal);
}

bool SearchBarBox::Tell(double done, double total) {
  if (!bar_) {
    s_.TextBackground(color::Red);
    s_.TextColor(color::LightBlue);
    bar_.emplace(s_, s_.geometry().SearchBar(), total);
    due_ = 0;
  }
  if (done >= due_) {
    bar_->Update(done);
    due_ = bar_->NextDue();
  }
  // Keys typed meanwhile wait for the browser, Esc excepted.
  return !s_.TakeKey(key::Esc.code());
}

void SearchBarBox::SayCapped(std::size_t cap) {
  const BoxPlace box = s_.geometry().SearchBarBox();
  std::string say = "Stopped at ";
  say += std::to_string(cap);
  say += " hits";
  s_.TextBackground(color::Red);
  s_.TextColor(color::White);
  s_.GotoXY(box.left + 1, box.top + 1);
  s_.Write(std::string(static_cast<std::size_t>(box.width - 2), ' '));
  s_.GotoXY(box.left + (box.width - static_cast<int>(say.size())) / 2, box.top + 1);
  s_.Write(say);
  DrawTitle(s_, box.left + box.width - 17, box.top + box.height - 1, " Press a key ");
  const BoxLayer layer(s_, &Geometry::SearchBarBox);
  int code = 0;
  do {
    code = s_.ReadKey();
  } while (code == Key::kExtendedLead);
  s_.TextBackground(color::Black);
}

}  // namespace kestrol
