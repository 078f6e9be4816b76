// A board with /a/, /a/b/ and /c/ for driving F4, F5 and F6 through the real browser and main
// loop; its program files (KESTROL.CFG, README.NOW) live in a directory of its own. The tree
// of this board reads: root, a, b, c, Your.Tagged.Files, Old.Tagged.Files.
#pragma once

#include "browser/browser_harness.hpp"
#include "support/temp_dir.hpp"

namespace kestrol::testing {

class WiredBoard : public BrowserHarness {
 public:
  WiredBoard() {
    constexpr EntryKind kDir = EntryKind::Directory;
    constexpr EntryKind kFile = EntryKind::File;
    for (const char* p : {"/", "/a/", "/a/b/", "/c/", kYourTaggedPath, kOldTaggedPath})
      session.Dirs.Append(p, 1, false);
    tree["/"] = {{"a", kDir}, {"c", kDir}, {"Your.Tagged.Files", kDir}, {"Old.Tagged.Files", kDir}};
    tree["/a/"] = {{"b", kDir}, {"A.ZIP  a file", kFile}};
    tree["/a/b/"] = {{"B.ZIP  b file", kFile}};
    tree["/c/"] = {{"C.ZIP  c file", kFile}};
    session.HomeDir = dir.path();
    session.DataDir = dir.path();
  }
  TempDir dir;
};

}  // namespace kestrol::testing
