#include "model/view.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrol {
namespace {

// Each virtual directory is found by its view and its view by its exact path; any other path,
// one inside or beside a virtual directory included, lists a directory of the board.
TEST(View, VirtualDirectoriesAreFoundByTheirViewAndTheirExactPath) {
  EXPECT_EQ(ViewOfPath("/Your.Tagged.Files/"), View::Tagged);
  EXPECT_EQ(ViewOfPath("/Old.Tagged.Files/"), View::History);
  for (const VirtualDirectory& d : kVirtualDirectories) {
    SCOPED_TRACE(std::string(d.path));
    EXPECT_EQ(PathOfView(d.view), d.path);
    EXPECT_EQ(ViewOfPath(d.path), d.view);
  }
  for (const char* path : {"/", "/games/", "/Your.Tagged.Files/sub/", "/Old.Tagged.Files",
                           "/your.tagged.files/", "/a/Old.Tagged.Files/", ""}) {
    EXPECT_EQ(ViewOfPath(path), View::Directory) << path;
  }
  for (View v : {View::Directory, View::Tree, View::Info}) EXPECT_TRUE(PathOfView(v).empty());
}

}  // namespace
}  // namespace kestrol
