// A list of no described kind end to end: the real program on a real MegaList excerpt shows the
// inferred kind's label and its areas, tags two files by their exact bytes and writes the
// request list and SCRIPT.ion with F2.
#include <gtest/gtest.h>

#include <string>

#include "e2e/press.hpp"
#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

TEST(InferredList, OpensTagsByBytesAndWritesARequestList) {
  Installation inst(KESTROL_BINARY);
  PtyRun run(inst.binary(),
             inst.Options(std::string(KESTROL_SAMPLES_DIR) +
                          "/../tests/filelist/generic/megalist-tdrfiles.cp437.crlf.txt"));
  // The root: the two sections and the two views.
  ASSERT_TRUE(run.WaitForText(Counter(1, 4))) << run.ScreenText();
  ASSERT_TRUE(run.WaitForText("2 WB-Utilities")) << run.ScreenText();  // the last row drawn
  EXPECT_EQ(run.Text(50, 2, 13), "Inferred-list");
  EXPECT_EQ(run.Text(1, 4, 15), "1 Cli-Utilities");
  EXPECT_EQ(run.Text(1, 5, 14), "2 WB-Utilities");
  ASSERT_TRUE(Press(run, key::kEnter, ": /1 Cli-Utilities/*"));
  // Down to ACLI_219.LZH (36584 bytes), Space, then ALMON103.LHA (16765 bytes), Space: 53349
  // bytes, shown as 52k (52.1), and 37 s at 14400 bit/s.
  ASSERT_TRUE(Press(run, key::kDown, Counter(2, 162)));
  ASSERT_TRUE(Press(run, " ", "Files: 1     Bytes: 36k     Time: 0:00:25"));
  ASSERT_TRUE(Press(run, " ", "Files: 2     Bytes: 52k     Time: 0:00:37"));
  ASSERT_TRUE(Press(run, key::kF2, "Creating request list.....:"));
  ASSERT_TRUE(run.WaitForText("Request list:")) << run.ScreenText();
  const std::string want = "ACLI_219.LZH\r\nALMON103.LHA\r\n";
  auto request = [&] { return inst.WorkFile("megalist-tdrfiles_cp437_crlf.REQ").value_or(""); };
  for (int tries = 0; tries < 100 && request() != want; ++tries) run.WaitQuiet(50);
  EXPECT_EQ(request(), want);
  const std::string ion = inst.WorkFile("SCRIPT.ion").value_or("");
  EXPECT_TRUE(ion.starts_with("ACLI_219.LZH AutoCLI v2.19 by Nic Wilson.")) << ion;
}

}  // namespace
}  // namespace kestrol::e2e
