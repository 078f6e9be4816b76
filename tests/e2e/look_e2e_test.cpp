// How the screen looks end to end: NO_COLOR, the themes, the list's character set, the width.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/press.hpp"
#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

std::string Sample(const char* name) {
  return std::string(KESTROL_SAMPLES_DIR) + "/" + name;
}

void Quit(PtyRun& run) {
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  run.Send(key::kEnter);
  ASSERT_TRUE(run.WaitExit());
}

// The parameters of every SGR sequence (ESC [ ... m) in the output that set a colour.
std::vector<std::string> ColourSequences(const std::string& out) {
  std::vector<std::string> found;
  for (std::size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 2)) {
    std::size_t end = at + 2;
    while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';')) ++end;
    if (end >= out.size() || out[end] != 'm') continue;
    const std::string params = out.substr(at + 2, end - at - 2);
    std::size_t start = 0;
    while (start <= params.size()) {
      std::size_t semi = params.find(';', start);
      if (semi == std::string::npos) semi = params.size();
      const std::string p = params.substr(start, semi - start);
      const int v = p.empty() ? 0 : std::stoi(p);
      if ((v >= 30 && v <= 49) || (v >= 90 && v <= 107)) found.push_back(params);
      start = semi + 1;
    }
  }
  return found;
}

TEST(Look, NoColorDrawsWithAttributesOnlyWhateverItsValue) {
  for (const char* value : {"1", ""}) {
    SCOPED_TRACE(std::string("NO_COLOR=") + value);
    Installation inst(KESTROL_BINARY);
    PtyOptions o = inst.Options(Sample("BBBS.LST"));
    o.env = {std::string("NO_COLOR=") + value};
    PtyRun run(inst.binary(), o);
    ASSERT_TRUE(run.WaitForText("BBBS-filelist")) << run.ScreenText();
    ASSERT_TRUE(Press(run, key::kDown, Counter(2, 9)));
    EXPECT_EQ(ColourSequences(run.output()), std::vector<std::string>{});
    EXPECT_TRUE(run.cell(1, 5).reverse) << "the bar";
    EXPECT_FALSE(run.cell(1, 4).reverse);
    EXPECT_EQ(run.cell(1, 5).fg, -1);
    Quit(run);
  }
}

// The theme from --theme, or from KESTROL.INI beside KESTROL.CFG; the option wins.
TEST(Look, TheContrastThemeDrawsTheBarOnBrightWhiteAndTheBoxesOnBlack) {
  const struct {
    const char* name;
    std::vector<std::string> options;
    const char* ini;  // null: no KESTROL.INI
    bool contrast;
  } cases[] = {
      {"the option", {"--theme", "contrast"}, nullptr, true},
      {"the setting", {}, "# colours\ntheme = contrast\n", true},
      {"the option over the setting", {"--theme=classic"}, "theme=contrast\n", false},
      {"a setting of no theme", {}, "theme=loud\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Installation inst(KESTROL_BINARY);
    if (c.ini != nullptr) std::ofstream(inst.home() + "/KESTROL.INI") << c.ini;
    PtyOptions o = inst.Options(Sample("BBBS.LST"));
    o.args.insert(o.args.begin(), c.options.begin(), c.options.end());
    PtyRun run(inst.binary(), o);
    ASSERT_TRUE(run.WaitForText("BBBS-filelist")) << run.ScreenText();
    ASSERT_TRUE(Press(run, key::kDown, Counter(2, 9)));
    const Cell bar = run.cell(1, 5), line = run.cell(1, 4), box = run.cell(3, 2);
    if (c.contrast) {
      EXPECT_EQ(bar.bg, 15);
      EXPECT_EQ(bar.fg, 0);
      EXPECT_EQ(line.fg, 7);
      EXPECT_EQ(box.bg, 0) << "the header box";
      EXPECT_EQ(box.fg, 15);
    } else {
      EXPECT_EQ(bar.DosAttr(), 0x4F);
      EXPECT_EQ(box.DosAttr(), 0x4F);
    }
    Quit(run);
  }
}

}  // namespace
}  // namespace kestrol::e2e
