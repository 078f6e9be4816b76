// F4, driven through the browser and the main loop.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "browser/wired_board.hpp"
#include "dialogs/config_dialog.hpp"

namespace kestrol {
namespace {

using testing::ListText;

using Board = testing::WiredBoard;

TEST(ConfigKeys, F4ChangesTheSettingsAndRebuildsTheView) {
  Board h;
  h.Press(key::F4);
  h.Press(key::Down);
  h.Press(key::Space);  // TE/2
  h.Press(key::Enter);
  const int after = h.Press(key::Home);
  h.Run();
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", "/"}));
  EXPECT_EQ(h.session.Settings.ComProgram, 2);
  std::ifstream in(h.dir.path() + "KESTROL.CFG", std::ios::binary);
  const std::string cfg(std::istreambuf_iterator<char>(in), {});
  ASSERT_EQ(cfg.size(), 9u);
  EXPECT_EQ(cfg[0], 2);
  EXPECT_EQ(ListText(h.Before(after), 1, 1), "a") << "the dialog is gone";
}

}  // namespace
}  // namespace kestrol
