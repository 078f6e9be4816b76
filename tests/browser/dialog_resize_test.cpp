// A resize while a dialog is open: the screen behind it is drawn anew at the new size and the
// dialog stands where the new size centres it; once it closes, the screen is the one a resize
// without the dialog gives.
#include <gtest/gtest.h>

#include "browser/wired_board.hpp"
#include "screen/cp437.hpp"

namespace kestrol {
namespace {

using testing::RowText;
using testing::WiredBoard;

struct Case {
  const char* name;
  std::vector<Key> open;  // the keys that open the dialog
  BoxPlace (Geometry::*box)() const;
  bool compareAfter = true;  // the screen after it closes is the one without the dialog
};

bool IsBoxAt(const CellGrid& g, const BoxPlace& b) {
  return g.Char(b.left, b.top) == static_cast<std::uint8_t>(cp437::CornerTL) &&
         g.Char(b.right(), b.bottom()) == static_cast<std::uint8_t>(cp437::CornerBR);
}

// The frame at the screen's size: both boxes, the totals' labels, the list's first row.
void ExpectFrame(const CellGrid& g) {
  const Geometry geo(g.rows(), g.cols());
  EXPECT_TRUE(IsBoxAt(g, geo.HeaderBox()));
  EXPECT_TRUE(IsBoxAt(g, geo.BottomBox()));
  EXPECT_EQ(RowText(g, geo.TotalsRow(), 3, 8), "Files:");
  EXPECT_EQ(RowText(g, geo.ListTop(), 1, 2), "..");
}

TEST(DialogResize, EveryDialogIsDrawnAgainCentredOverTheScreenAtItsNewSize) {
  const Case cases[] = {
      {"help", {key::F1}, &Geometry::HelpBox},
      {"quit", {key::F3}, &Geometry::QuestionBox},
      {"reset", {key::AltN}, &Geometry::QuestionBox},
      {"filespec", {key::AltF}, &Geometry::QuestionBox},
      {"search", {key::Slash}, &Geometry::SearchBox},
      {"settings", {key::F4}, &Geometry::ConfigBox},
      {"save", {key::End, key::Space, key::F2}, &Geometry::SaveBox, false},
  };
  const struct { int rows, cols; } sizes[] = {{40, 80}, {24, 80}, {30, 120}, {25, 100}};
  for (const Case& c : cases) {
    for (const auto& z : sizes) {
      SCOPED_TRACE(::testing::Message() << c.name << " at " << z.cols << "x" << z.rows);
      WiredBoard with;
      with.Press(key::Enter);  // into /a/: "..", "b", A.ZIP
      for (Key k : c.open) with.Press(k);
      with.ResizeTo(z.rows, z.cols);
      const int shown = with.Press(key::Esc);
      const int after = with.Press(key::Home);
      with.Press(key::F3);
      with.Press('y');
      with.Run(false);
      const CellGrid& open = with.Before(shown);
      ASSERT_EQ(open.rows(), z.rows);
      ASSERT_EQ(open.cols(), z.cols);
      EXPECT_TRUE(IsBoxAt(open, (Geometry(z.rows, z.cols).*c.box)())) << "the dialog, centred";
      ExpectFrame(open);
      ExpectFrame(with.Before(after));
      if (!c.compareAfter) continue;
      WiredBoard without;
      without.Press(key::Enter);
      without.ResizeTo(z.rows, z.cols);
      const int same = without.Press(key::Home);
      without.Press(key::F3);
      without.Press('y');
      without.Run(false);
      EXPECT_TRUE(with.Before(after) == without.Before(same)) << "closed, as if never open";
    }
  }
}

}  // namespace
}  // namespace kestrol
