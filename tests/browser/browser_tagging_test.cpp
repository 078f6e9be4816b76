// The tagging keys as the browser's key table runs them.
#include <gtest/gtest.h>

#include <cerrno>

#include "browser/browser_harness.hpp"
#include "support/scratch.hpp"

namespace kestrol {
namespace {

using testing::BrowserHarness;
using testing::RowText;
constexpr auto kFile = EntryKind::File;

struct TaggingHarness : BrowserHarness {
  testing::ScratchDir dir;
  TaggingHarness() {
    session.Format = ListFormat::BBBS;
    session.WorkDir = session.DataDir = dir.path();
    // BBBS file lines: the size in kB in columns 20-24.
    tree["/"] = {{"ONE.ZIP               12 950505 first", kFile},
                 {"TWO.ZIP              300 950505 second", kFile}};
  }
  bool ShowsSaveBox(int step) const { return RowText(Before(step), 7, 18, 23) == " Save "; }
  bool AsksToSave(int step) const {
    return RowText(Before(step), 11, 30, 51) == "Want to save changes ?";
  }
};

TEST(BrowserTagging, SpaceAndF2WriteTheScriptAndClearTagsChanged) {
  TaggingHarness h;
  h.Press(key::Space);
  const int f2 = h.Press(key::F2);
  const int close = h.Press(key::Esc);
  const int after = h.Press('x');  // the browser again, rebuilt
  h.Run();
  EXPECT_FALSE(h.ShowsSaveBox(f2));
  EXPECT_TRUE(h.ShowsSaveBox(close));
  EXPECT_FALSE(h.ShowsSaveBox(after));
  EXPECT_EQ(h.loads.size(), 2u);
  EXPECT_FALSE(h.session.TagsChanged);
  EXPECT_EQ(h.session.TaggedCount, 1u);
  EXPECT_EQ(h.session.TaggedBytes, 12 * 1024);
  EXPECT_EQ(h.dir.Listing(), "SCRIPT.ion Script.CMD TAGGED.LST ");
  EXPECT_NE(testing::FileBytes(h.dir / "Script.CMD").find("send \"add /ONE.ZIP ^M\""),
            std::string::npos);
}

TEST(BrowserTagging, StarAndInsFlipEverythingAndTheStatusLineFollows) {
  TaggingHarness h;
  h.Press('*');
  const int afterStar = h.Press(key::Ins);
  const int afterIns = h.Press('x');
  h.Run();
  EXPECT_NE(RowText(h.Before(afterStar), 24).find("312"), std::string::npos)
      << RowText(h.Before(afterStar), 24);
  EXPECT_EQ(RowText(h.Before(afterIns), 24).find("312"), std::string::npos);
  EXPECT_EQ(h.session.TaggedCount, 0u);
  EXPECT_EQ(h.session.TaggedBytes, 0);
  EXPECT_TRUE(h.session.TagsChanged);
  EXPECT_EQ(h.loads.size(), 1u) << "tagging redraws in place";
}

TEST(BrowserTagging, AfterResetF2AndTheSaveQuestionDoNothing) {
  TaggingHarness h;
  h.Press(key::Space);
  h.Press(key::AltN);
  h.Press(key::Enter);  // "Reset all tagging ?" Yes
  h.Press(key::F2);
  const int quit = h.Press(key::F3);
  h.Press(key::Enter);  // quit: Yes, and no save question follows
  h.Run(/*quit=*/false);
  EXPECT_TRUE(h.session.QuitRequested);
  EXPECT_TRUE(h.session.TagsChanged) << "the reset leaves it";
  EXPECT_EQ(h.session.TaggedCount, 0u);
  EXPECT_TRUE(h.session.Tags.empty());
  EXPECT_FALSE(h.ShowsSaveBox(quit)) << "F2 opened nothing";
  EXPECT_EQ(h.loads.size(), 2u) << "the reset rebuilt the view; F2 did not";
  EXPECT_EQ(h.dir.Listing(), "");
}

TEST(BrowserTagging, AFailedSaveOnQuittingKeepsTheProgramAndTheTags) {
  TaggingHarness h;
  h.fs.SetFault([](FileOp op, const std::string& path) {
    return op == FileOp::Write && path.ends_with("Script.CMD") ? ENOSPC : 0;
  });
  h.Press(key::Space);
  h.Press(key::F3);
  h.Press(key::Enter);                   // quit: Yes
  const int save = h.Press(key::Enter);  // save: Yes
  const int dialog = h.Press(key::Enter);
  const int back = h.Press(key::F3);  // still running; quit again
  h.Press(key::Enter);
  const int again = h.Press(key::Tab);  // and this time do not save
  h.Press(key::Enter);
  h.Run(/*quit=*/false);
  EXPECT_TRUE(h.AsksToSave(save));
  EXPECT_EQ(RowText(h.Before(dialog), 9, 48, 56), "Error 101");
  EXPECT_FALSE(h.ShowsSaveBox(back));
  EXPECT_TRUE(h.AsksToSave(again)) << "the tags are still unsaved";
  EXPECT_TRUE(h.session.QuitRequested);
  EXPECT_TRUE(h.session.TagsChanged);
  EXPECT_EQ(h.session.Tags.size(), 1u);
}

TEST(BrowserTagging, NoTaggingInTheOldTaggedView) {
  TaggingHarness h;
  h.session.Nav.CurrentPath = kOldTaggedPath;
  h.tree[kOldTaggedPath] = {{"DOOM.ZIP    Friday 5 May 1995 - FILES.TXT", kFile}};
  h.Press(key::Down);
  h.Press(key::Space);
  h.Press('*');
  h.Press(key::Ins);
  h.Run();
  EXPECT_TRUE(h.session.Tags.empty());
  EXPECT_FALSE(h.session.TagsChanged);
}

}  // namespace
}  // namespace kestrol
