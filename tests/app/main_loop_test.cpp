#include "app/main_loop.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/browser_harness.hpp"

namespace kestrol {
namespace {

using testing::BrowserHarness;
using testing::kGeometry;
using testing::ListText;
using testing::Numbered;
using testing::RowText;

TEST(RunMainLoop, EachTurnClearsTheAreaAndDrawsThePathLine) {
  BrowserHarness h;
  h.tree["/"] = Numbered("directory-with-a-long-name-", 10, EntryKind::Directory);
  h.tree["/directory-with-a-long-name-01/"] = {{"one.zip", EntryKind::File}};
  const int enter = h.Press(key::Enter);
  h.Run();
  EXPECT_NE(RowText(h.Before(enter), 23).find(" BBS.TXT: /* "), std::string::npos);
  const CellGrid& inside = h.Final();
  EXPECT_NE(RowText(inside, 23).find(" BBS.TXT: /directory-with-a-long-name-01/* "),
            std::string::npos);
  EXPECT_EQ(ListText(inside, 1, 2), "..");
  EXPECT_EQ(ListText(inside, 2, 7), "one.zip");
  for (int p = 3; p <= kGeometry.ListRows(); ++p)
    EXPECT_EQ(RowText(inside, kGeometry.ScreenRow(p)), std::string(80, '\0'));
  EXPECT_TRUE(h.session.Entries.Empty());
}

TEST(EndProgram, ClearsTheScreen) {
  BrowserHarness h;
  h.tree["/"] = {{"a.zip", EntryKind::File}};
  h.Run();
  EndProgram(h.session);
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(RowText(h.screen.grid(), row), std::string(80, ' ')) << row;
    EXPECT_EQ(h.screen.grid().Attr(1, row), 0x07) << row;
  }
  EXPECT_TRUE(h.console.presented == h.screen.grid()) << "the cleared screen was shown";
}

}  // namespace
}  // namespace kestrol
