#include "browser/status_lines.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "screen/draw.hpp"
#include "support/fake_console.hpp"
#include "support/screen_block.hpp"
#include "support/screen_text.hpp"

namespace kestrol {
namespace {

using testing::AttrsShow;
using testing::FakeConsole;
using testing::RowText;
using testing::ScreenShows;

constexpr std::uint8_t kWhiteOnRed = 0x4F, kGreyOnRed = 0x47, kLightRedOnRed = 0x4C;
constexpr std::uint8_t kBlackOnRed = 0x40;
const std::map<std::uint8_t, char> kFrameColours = {
    {kLightRedOnRed, 'l'}, {kBlackOnRed, 'd'}, {kWhiteOnRed, 'W'}, {kGreyOnRed, 'g'}, {0x07, '-'}};

std::string Cp(std::string s) {  // the two tee characters written as '[' and ']' in the cases
  for (char& c : s) {
    if (c == '[') c = cp437::TeeLeft;
    if (c == ']') c = cp437::TeeRight;
    if (c == '-') c = cp437::Horizontal;
  }
  return s;
}

struct Screen {
  FakeConsole console;
  TextScreen s{console};
  const CellGrid& g() const { return s.grid(); }
};

TEST(DrawHeader, TitleKindHintAndLabels) {
  const std::pair<ListFormat, std::string> kinds[] = {
      {ListFormat::BBBS, "BBBS-filelist"},       {ListFormat::MBBS, "MBBS-filelist"},
      {ListFormat::ABBS, "ABBS-filelist"},       {ListFormat::Maximus, "Maximus-filelist"},
      {ListFormat::PCBoard, "PCBoard-filelist"}, {ListFormat::LISTEM, "LISTEM-filelist"},
      {ListFormat::FBUTIL, "FBUTIL-filelist"},   {ListFormat::AvaiList, "AvaiList-listing"},
      {ListFormat::Febbs, "Febbs-filelist"},
  };
  for (const auto& [format, name] : kinds) {
    SCOPED_TRACE(name);
    Screen t;
    DrawHeader(t.s, format);
    // The whole screen: both boxes, the title, the kind at column 50, the hint, the labels of
    // the totals; the cells in between cleared in black.
    const std::size_t n = name.size();
    const std::string rule(78, '-');
    std::string text = "+" + rule + "+\n| Kestrol v1.1  BBS Offline Kestroller           " + name +
                       std::string(20 - n, ' ') + "[F1]-Help |\n+" + rule + "+\n";
    for (int r = 4; r <= 22; ++r) text += std::string(80, ' ') + "\n";
    text += "+" + rule + "+\n| Files:       Bytes:         Time:" + std::string(44, ' ') + "|\n+" +
            rule + "+";
    EXPECT_TRUE(ScreenShows(t.g(), 1, 1, text));
    // l light red and d black on red (the frame), W white and g grey on red, - grey on black.
    const std::string top = std::string(79, 'l') + "d\n",
                      bottom = "l" + std::string(79, 'd') + "\n";
    std::string attrs = top + "ll" + std::string(36, 'W') + std::string(11, 'l') +
                        std::string(n, 'g') + std::string(20 - n, 'l') + std::string(9, 'W') +
                        "ld\n" + bottom;
    for (int r = 4; r <= 22; ++r) attrs += std::string(80, '-') + "\n";
    attrs += top + "ll" + std::string(42, 'g') + std::string(35, 'l') + "d\n" + bottom;
    attrs.pop_back();
    EXPECT_TRUE(AttrsShow(t.g(), 1, 1, attrs, kFrameColours));
    EXPECT_EQ(t.s.attr() & 0x70, 0) << "background left black";
  }
}

TEST(DrawStatus, CounterKeepsItsColonInColumnForty) {
  struct Case {
    std::uint32_t index, count;
    int from;
    std::string shown;
  };
  const Case cases[] = {
      {9, 120, 37, "[ 9:120 ]"},
      {10, 120, 36, "[ 10:120 ]"},
      {1, 1, 37, "[ 1:1 ]"},
      {65536, 70000, 33, "[ 65536:70000 ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Screen t;
    DrawHeader(t.s, ListFormat::BBBS);
    DrawStatus(t.s, {0, 0, 14400, c.index, c.count});
    const std::string want = Cp(c.shown);
    EXPECT_EQ(RowText(t.g(), 3, c.from, c.from + want.size() - 1), want);
    EXPECT_EQ(t.g().Char(40, 3), ':');
    EXPECT_EQ(t.g().Char(c.from - 1, 3), static_cast<std::uint8_t>(cp437::Horizontal));
    // The tees and blanks black on red, the numbers light grey on red.
    EXPECT_EQ(t.g().Attr(c.from, 3), kBlackOnRed);
    EXPECT_EQ(t.g().Attr(c.from + 1, 3), kBlackOnRed);
    EXPECT_EQ(t.g().Attr(c.from + 2, 3), kGreyOnRed);
    EXPECT_EQ(t.g().Attr(40, 3), kGreyOnRed);
    EXPECT_EQ(t.g().Attr(c.from + want.size() - 1, 3), kBlackOnRed);
  }
}

// On a wider screen the kind and the hint end where they end at 80 columns, counted from the
// right edge, and the counter is centred as the path label is.
TEST(DrawHeader, AWiderScreenKeepsTheRightHandItemsAtTheRightAndCentresTheCounter) {
  for (int cols : {100, 121, 200}) {
    SCOPED_TRACE(cols);
    FakeConsole console(kScreenRows, cols);
    TextScreen s(console);
    DrawHeader(s, ListFormat::BBBS);
    DrawStatus(s, {0, 0, 14400, 1, 5});
    const CellGrid& g = s.grid();
    EXPECT_EQ(RowText(g, 2, cols - 30, cols - 1), "BBBS-filelist       [F1]-Help ");
    EXPECT_EQ(RowText(g, 2, 50, cols - 31), std::string(cols - 80, ' ')) << "blank in between";
    const std::string counter = Cp("[ 1:5 ]");
    EXPECT_EQ(RowText(g, 3, cols / 2 - 3, cols / 2 + 3), counter);
    EXPECT_EQ(RowText(g, 3, 37, 43), Cp("-------")) << "nothing left where it stood at 80";
  }
}

TEST(DrawStatus, ZeroTotalsAndAKnownDownloadTime) {
  Screen t;
  DrawHeader(t.s, ListFormat::BBBS);
  DrawStatus(t.s, {0, 0, 14400, 1, 0});
  EXPECT_EQ(RowText(t.g(), 24, 3, 44), "Files: 0     Bytes: 0k      Time: 0:00:00 ");
  DrawStatus(t.s, {3, 1440 * 1024, 14400, 1, 0});
  EXPECT_EQ(RowText(t.g(), 24, 3, 44), "Files: 3     Bytes: 1440k   Time: 0:17:04 ");
  for (int c : {10, 23, 27, 37, 43}) EXPECT_EQ(t.g().Attr(c, 24), kWhiteOnRed) << c;
  EXPECT_EQ(t.s.attr() & 0x70, 0);
}

TEST(DrawBoardPart, OneFileIsSingularAndAShorterPartLeavesNothingBehind) {
  Screen t;
  DrawHeader(t.s, ListFormat::BBBS);
  const struct {
    std::uint32_t count;
    std::int64_t bytes;
    const char* shown;
  } cases[] = {
      {12, 120 * 1024, "Board: 12 files, 120k         "},
      {1, 41 * 1024, "Board: 1 file, 41k            "},
      {0, 0, "Board: 0 files, 0k            "},
  };
  for (const auto& c : cases) {
    DrawBoardPart(t.s, c.count, c.bytes);
    EXPECT_EQ(RowText(t.g(), 24, 48, 77), c.shown);
  }
}

TEST(DrawStatus, ShrinkingValuesLeaveNoStaleDigits) {
  Screen t;
  DrawHeader(t.s, ListFormat::BBBS);
  const CellGrid frame = t.g();
  DrawStatus(t.s, {12345, 9999999LL * 1024, 300, 12345, 65000});
  DrawStatus(t.s, {1, 1024, 14400, 1, 5});
  EXPECT_EQ(RowText(t.g(), 24, 3, 44), "Files: 1     Bytes: 1k      Time: 0:00:00 ");
  // Row 3 is the header's edge again except for the new counter.
  std::string edge = RowText(frame, 3, 2, 79);
  edge.replace(36 - 1, 7, Cp("[ 1:5 ]"));
  EXPECT_EQ(RowText(t.g(), 3, 2, 79), edge);
  for (int c = 2; c <= 79; ++c) {
    if (c >= 39 && c <= 41) continue;  // the numbers
    EXPECT_EQ(t.g().Attr(c, 3), frame.Attr(c, 3)) << c;
  }
}

TEST(StatusFields, EveryValueFitsItsCellsInLargerUnitsWhenItMust) {
  struct Case {
    std::string shown, want;
  };
  const Case cases[] = {
      {CountField(0), "0"},
      {CountField(99999), "99999"},
      {CountField(100000), "100k"},
      {CountField(999999), "999k"},
      {CountField(1000000), "1000k"},
      {CountField(4294967295u), "4294M"},
      {KBField(0), "0k"},
      {KBField(999999), "999999k"},
      {KBField(1000000), "976M"},
      {KBField(2147483647), "2047G"},
      {KBField(-12345678), "-12056M"},
      {TimeField(1440 * 1024, 14400), "0:17:04"},
      {TimeField(100 * 1024, 0), "-:--:--"},
      {TimeField(3599999LL * 1024, 10240), "999:59:59"},
      {TimeField(3600000LL * 1024, 10240), "1000h"},
      {TimeField(2147483647LL * 1024, 300), "20361326h"},
      {TimeField(2147483647LL * 1024, 1), "697305y"},  // days would take ten cells
  };
  for (const Case& c : cases) EXPECT_EQ(c.shown, c.want);
}

TEST(DrawStatus, LongTotalsStayInTheirFieldsAndLeaveNothingWhenTheyShrink) {
  Screen t;
  DrawHeader(t.s, ListFormat::BBBS);
  const CellGrid frame = t.g();
  // The longest of each: a ten-digit count, the largest kilobytes, more than 999 hours; a blank
  // stays before each label.
  DrawStatus(t.s, {4294967295u, 2147483647LL * 1024, 300, 1, 1});
  EXPECT_EQ(RowText(t.g(), 24, 3, 45), "Files: 4294M Bytes: 2047G   Time: 20361326h");
  EXPECT_EQ(RowText(t.g(), 24, 46, 80), RowText(frame, 24, 46, 80));
  // A time just past its field, then one that fits: no digit stays behind.
  DrawStatus(t.s, {1, 3600000LL * 1024, 10240, 1, 1});
  EXPECT_EQ(RowText(t.g(), 24, 3, 46), "Files: 1     Bytes: 3515M   Time: 1000h     ");
  DrawStatus(t.s, {1, 3599999LL * 1024, 10240, 1, 1});
  EXPECT_EQ(RowText(t.g(), 24, 3, 46), "Files: 1     Bytes: 3515M   Time: 999:59:59 ");
  DrawStatus(t.s, {1, 1024, 14400, 1, 1});
  EXPECT_EQ(RowText(t.g(), 24, 3, 46), "Files: 1     Bytes: 1k      Time: 0:00:00   ");
  for (int c : {8, 21, 35}) EXPECT_EQ(t.g().Attr(c, 24), kGreyOnRed) << "label cell " << c;
  EXPECT_EQ(RowText(t.g(), 24, 46, 80), RowText(frame, 24, 46, 80));
}

TEST(DownloadTime, WidensAndGuardsItsArithmetic) {
  struct Case {
    std::int64_t kb;
    std::uint32_t baud;
    const char* shown;
  };
  const Case cases[] = {
      {0, 14400, "0:00:00"},       {1440, 14400, "0:17:04"}, {3725, 10240, "1:02:05"},
      {300000, 14400, "59:15:33"},  // past 32-bit products
      {-5, 14400, "0:00:00"},      {100, 0, "-:--:--"},      {2147483647, 300, "20361326:25:50"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DownloadTime(c.kb * 1024, c.baud), c.shown) << c.kb << " kB at " << c.baud;
}

// Exact bytes: the kilobytes shown are rounded to the nearest, the time is the bytes' own.
TEST(StatusFields, BytesShowAsNearestKilobytesAndTimeTheirOwn) {
  EXPECT_EQ(ShownKB(0), 0);
  EXPECT_EQ(ShownKB(511), 0);
  EXPECT_EQ(ShownKB(512), 1);
  EXPECT_EQ(ShownKB(1535), 1);
  EXPECT_EQ(ShownKB(1536), 2);
  EXPECT_EQ(ShownKB(80 * 1024 + 100), 80);
  EXPECT_EQ(DownloadTime(1440, 2400), "0:00:06") << "1440 bytes, not kilobytes";
  Screen t;
  DrawHeader(t.s, ListFormat::PCBoard);
  DrawStatus(t.s, {2, 700 + 300, 14400, 1, 0});
  EXPECT_EQ(RowText(t.g(), 24, 3, 44), "Files: 2     Bytes: 1k      Time: 0:00:00 ");
}

// The name as the session keeps it (ListName cuts it from the path).
TEST(DrawPathLine, NameCentredWithColours) {
  struct Case {
    const char* file;
    const char* path;
    const char* fileSpec;
    const char* label;  // between the tees
    int from;
  };
  const Case cases[] = {
      {"BBS.TXT", "/", "*", " BBS.TXT: /* ", 34},                    // L = 9: centred on 41
      {"BBS.TXT", "/utils/", "*", " BBS.TXT: /utils/* ", 31},        // L = 15
      {"FILES.LST", "/ab/", "*.ZIP", " FILES.LST: /ab/*.ZIP ", 29},  // L = 18
      {"b.txt", "/", "*", " b.txt: /* ", 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Screen t;
    DrawHeader(t.s, ListFormat::BBBS);
    DrawPathLine(t.s, "SOMEWHAT-LONGER-NAME.TXT", "/a/b/c/", "*");  // a wider label before
    DrawPathLine(t.s, c.file, c.path, c.fileSpec);
    const std::string label = c.label;
    const int to = c.from + static_cast<int>(label.size()) + 1;
    std::string want(78, cp437::Horizontal);
    want.replace(c.from - 2, label.size() + 2, Cp("[" + label + "]"));
    EXPECT_EQ(RowText(t.g(), 23, 2, 79), want);
    EXPECT_EQ(t.g().Attr(c.from, 23), kLightRedOnRed);
    EXPECT_EQ(t.g().Attr(c.from + 1, 23), kGreyOnRed);
    EXPECT_EQ(t.g().Attr(to - 1, 23), kGreyOnRed);
    EXPECT_EQ(t.g().Attr(to, 23), kLightRedOnRed);
    EXPECT_EQ(t.g().Attr(2, 23), kLightRedOnRed);
    EXPECT_EQ(t.s.attr() & 0x70, 0);
  }
}

TEST(MakePathLabel, ALabelTooLongForTheRowIsShortened) {
  const std::string longName(60, 'N');
  const std::string longPath = "/" + std::string(30, 'a') + "/" + std::string(30, 'b') + "/";
  // The name gives way first, keeping its front.
  PathLabel l = MakePathLabel(longName, "/" + std::string(20, 'p') + "/", "*.ZIP");
  EXPECT_EQ(l.name, std::string(41, 'N') + "..");
  EXPECT_EQ(l.path, "/" + std::string(20, 'p') + "/");
  EXPECT_EQ(l.name.size() + l.path.size() + l.fileSpec.size(), 70u);
  // A path longer than the row gives up its front too.
  l = MakePathLabel(longName, longPath + std::string(20, 'c') + "/", "*");
  EXPECT_EQ(l.name, "..");
  EXPECT_EQ(l.path.substr(0, 2), "..");
  EXPECT_EQ(l.path.substr(l.path.size() - 22), "/" + std::string(20, 'c') + "/");
  EXPECT_EQ(l.fileSpec, "*");
  EXPECT_EQ(l.name.size() + l.path.size() + l.fileSpec.size(), 70u);
  // A label that fits stays whole.
  l = MakePathLabel(std::string(35, 'n'), "/" + std::string(32, 'p') + "/", "*");
  EXPECT_EQ(l.name.size() + l.path.size() + l.fileSpec.size(), 70u);
  EXPECT_EQ(l.name, std::string(35, 'n'));
  // A wider screen has room for ten characters less than its width.
  for (const int width : {100, 140}) {
    l = MakePathLabel(longName, longPath + std::string(20, 'c') + "/", "*", width);
    const std::size_t whole = longName.size() + longPath.size() + 22 + 1;
    EXPECT_EQ(l.name.size() + l.path.size() + l.fileSpec.size(),
              std::min<std::size_t>(whole, static_cast<std::size_t>(width) - 10));
    EXPECT_EQ(l.path, longPath + std::string(20, 'c') + "/") << "the path goes whole first";
  }
}

TEST(DrawPathLine, ALongLabelNeverReachesTheCornersOrTheEdgeBesideThem) {
  struct Case {
    const char* what;
    std::string file, path, fileSpec;
    std::string label;  // between the tees, as shown
  };
  const std::string name12 = "BOARD_12.LST";
  auto path = [](std::size_t n) { return "/" + std::string(n - 2, 'p') + "/"; };
  const Case cases[] = {
      {"a 12-character name and a 60-character path", name12, path(60), "*",
       " BOARD_1..: " + path(60) + "* "},
      {"70 characters fit whole", name12, path(57), "*", " BOARD_12.LST: " + path(57) + "* "},
      {"71", name12, path(58), "*", " BOARD_12...: " + path(58) + "* "},
      {"72", name12, path(59), "*", " BOARD_12..: " + path(59) + "* "},
      {"74, which reached both corners", name12, path(61), "*", " BOARD_..: " + path(61) + "* "},
      {"a path longer than the row", name12, path(75), "*.ZIP",
       " ..: .." + path(75).substr(14) + "*.ZIP "},
      {"a long list name", std::string(80, 'L'), "/utils/", "*",
       " " + std::string(60, 'L') + "..: /utils/* "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen t;
    DrawHeader(t.s, ListFormat::BBBS);
    const CellGrid frame = t.g();
    DrawPathLine(t.s, c.file, c.path, c.fileSpec);
    const std::string row = RowText(t.g(), 23);
    const std::size_t from = row.find(cp437::TeeLeft);
    ASSERT_NE(from, std::string::npos) << row;
    EXPECT_EQ(row.substr(from, c.label.size() + 2), Cp("[" + c.label + "]"));
    const int first = static_cast<int>(from) + 1;
    const int last = first + static_cast<int>(c.label.size()) + 1;
    EXPECT_GE(first, 3);
    EXPECT_LE(last, 78);
    for (int col : {1, 2, 79, 80}) {
      EXPECT_EQ(t.g().Char(col, 23), frame.Char(col, 23)) << col;
      EXPECT_EQ(t.g().Attr(col, 23), frame.Attr(col, 23)) << col;
    }
    // Nothing of the long label is left once a short one replaces it.
    DrawPathLine(t.s, "BBS.TXT", "/", "*");
    EXPECT_EQ(RowText(t.g(), 23, 1, 33), RowText(frame, 23, 1, 33));
    EXPECT_EQ(RowText(t.g(), 23, 49, 80), RowText(frame, 23, 49, 80));
    EXPECT_EQ(t.g().Attr(1, 23), frame.Attr(1, 23));
    EXPECT_EQ(t.g().Attr(80, 23), frame.Attr(80, 23));
  }
}

}  // namespace
}  // namespace kestrol
