#include "screen/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrol {
namespace {

struct Chunk {
  std::string bytes;
  std::int64_t at;
};

// Feeds the chunks at their times, then lets the clock run to `settle` and collects the codes.
std::vector<int> Decode(const std::vector<Chunk>& chunks, std::int64_t settle) {
  KeyDecoder d;
  std::vector<int> codes;
  auto drain = [&] {
    while (d.HasInput()) {
      const Input in = d.NextInput();
      codes.push_back(in.kind == Input::Kind::Code ? in.code : 1000);  // 1000: a mouse action
    }
  };
  for (const auto& c : chunks) {
    d.Feed(c.bytes, c.at);
    drain();
  }
  d.Tick(settle);
  drain();
  return codes;
}

std::vector<int> DecodeAll(const std::string& bytes) {
  return Decode({{bytes, 0}}, 1000);
}

std::string Show(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += c == 0x1B ? std::string("ESC ") : std::string(1, c) + " ";
  return out;
}

TEST(KeyDecoder, EveryEncodingOfEveryKey) {
  struct Case {
    std::string bytes;
    std::vector<int> codes;
  } cases[] = {
      // F1-F4 in their three encodings, and xterm's with a modifier.
      {"\x1bOP", {0, 59}},
      {"\x1bOQ", {0, 60}},
      {"\x1bOR", {0, 61}},
      {"\x1bOS", {0, 62}},
      {"\x1b[11~", {0, 59}},
      {"\x1b[12~", {0, 60}},
      {"\x1b[13~", {0, 61}},
      {"\x1b[14~", {0, 62}},
      {"\x1b[[A", {0, 59}},
      {"\x1b[[B", {0, 60}},
      {"\x1b[[C", {0, 61}},
      {"\x1b[[D", {0, 62}},
      {"\x1b[1;2P", {0, 59}},
      // F5-F10.
      {"\x1b[15~", {0, 63}},
      {"\x1b[[E", {0, 63}},
      {"\x1b[17~", {0, 64}},
      {"\x1b[18~", {0, 65}},
      {"\x1b[19~", {0, 66}},
      {"\x1b[20~", {0, 67}},
      {"\x1b[21~", {0, 68}},
      // Arrows: CSI, SS3 and with modifiers.
      {"\x1b[A", {0, 72}},
      {"\x1b[B", {0, 80}},
      {"\x1b[C", {0, 77}},
      {"\x1b[D", {0, 75}},
      {"\x1bOA", {0, 72}},
      {"\x1bOB", {0, 80}},
      {"\x1bOC", {0, 77}},
      {"\x1bOD", {0, 75}},
      {"\x1b[1;5A", {0, 72}},
      {"\x1b[1;2B", {0, 80}},
      {"\x1b[1;3C", {0, 77}},
      {"\x1b[1;5D", {0, 75}},
      // Home and End.
      {"\x1b[H", {0, 71}},
      {"\x1bOH", {0, 71}},
      {"\x1b[1~", {0, 71}},
      {"\x1b[7~", {0, 71}},
      {"\x1b[F", {0, 79}},
      {"\x1bOF", {0, 79}},
      {"\x1b[4~", {0, 79}},
      {"\x1b[8~", {0, 79}},
      // Ins Del PgUp PgDn, also with a modifier.
      {"\x1b[2~", {0, 82}},
      {"\x1b[3~", {0, 83}},
      {"\x1b[5~", {0, 73}},
      {"\x1b[6~", {0, 81}},
      {"\x1b[3;5~", {0, 83}},
      // Enter, Backspace, Tab, Space, plain text, control letters.
      {"\r", {13}},
      {"\n", {13}},
      {"\x7f", {8}},
      {"\x08", {8}},
      {"\t", {9}},
      {" ", {32}},
      {"aZ9", {'a', 'Z', '9'}},
      {"\x01", {1}},
      {"\x1bOM", {13}},
      // The break and suspend keys; NUL is nobody's key.
      {"\x03", {key::BreakCode}},
      {"\x1a", {key::SuspendCode}},
      {"\x0c", {key::RepaintCode}},
      {std::string(1, '\0'), {}},
      // ESC ESC [ B: Esc, then Down. ESC before a non-letter: Esc, then that key.
      {"\x1b\x1b[B", {27, 0, 80}},
      {"\x1b\x1b", {27, 27}},
      {"\x1b\r", {27, 13}},
      // A lone Esc once the quiet time has passed; ESC O alone is Alt+O.
      {"\x1b", {27}},
      {"\x1bO", {0, 24}},
      // Unknown sequences are swallowed whole, the key after them survives.
      {"\x1b[99zq", {'q'}},
      {"\x1b[?1;2cq", {'q'}},
      {"\x1b[Iq", {'q'}},
      {"\x1b[200~q", {'q'}},
      {"\x1b[[Zq", {'q'}},
      {"\x1bOzq", {'q'}},
      {"\x1b[12", {}},
      // UTF-8 back to the page's bytes; without a glyph there, or only a control's, nothing.
      {"\xc3\xa9", {0x82}},
      {"\xe2\x96\x91", {176}},
      {"\xc2\xa0", {255}},
      {"\xe2\x82\xac", {}},
      {"\xe2\x98\xba", {}},
      {"\xff", {}},
      {"\xc3(", {'('}},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeAll(c.bytes), c.codes) << Show(c.bytes);
}

TEST(KeyDecoder, AltWithEveryLetterGivesThePcScanCode) {
  const std::string rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  const int first[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r)
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      const int scan = first[r] + static_cast<int>(i);
      const char lower = rows[r][i];
      const char upper = static_cast<char>(lower - 'a' + 'A');
      EXPECT_EQ(DecodeAll(std::string("\x1b") + lower), (std::vector<int>{0, scan})) << lower;
      EXPECT_EQ(DecodeAll(std::string("\x1b") + upper), (std::vector<int>{0, scan})) << upper;
    }
}

TEST(KeyDecoder, SequencesSplitAcrossReadsStillDecode) {
  const std::string seqs[] = {"\x1b[15~", "\x1b[1;5A",    "\x1bOP",
                              "\x1b[[E",  "\xe2\x96\x91", "\x1bx"};
  for (const auto& s : seqs)
    for (std::size_t cut = 1; cut < s.size(); ++cut) {
      const auto split = Decode({{s.substr(0, cut), 0}, {s.substr(cut), 10}}, 10);
      EXPECT_EQ(split, DecodeAll(s)) << Show(s) << " cut at " << cut;
    }
}

TEST(KeyDecoder, LoneEscWaitsForTheQuietTime) {
  KeyDecoder d;
  d.Feed("\x1b", 100);
  EXPECT_FALSE(d.HasInput());
  ASSERT_TRUE(d.Deadline().has_value());
  EXPECT_EQ(*d.Deadline(), 100 + KeyDecoder::kEscQuietMs);
  d.Tick(100 + KeyDecoder::kEscQuietMs - 1);
  EXPECT_FALSE(d.HasInput());
  d.Tick(100 + KeyDecoder::kEscQuietMs);
  ASSERT_TRUE(d.HasInput());
  EXPECT_EQ(d.NextInput().code, 27);
  EXPECT_FALSE(d.Deadline().has_value());
}

TEST(KeyDecoder, EscThenAKeyAfterTheQuietTimeAreTwoKeys) {
  // Even when nobody ticked in between: the late byte starts afresh.
  EXPECT_EQ(Decode({{"\x1b", 0}, {"[A", 40}}, 40), (std::vector<int>{27, '[', 'A'}));
  EXPECT_EQ(Decode({{"\x1b", 0}, {"x", 30}}, 30), (std::vector<int>{27, 'x'}));
  // Within the quiet time they are one key.
  EXPECT_EQ(Decode({{"\x1b", 0}, {"x", 10}}, 10), (std::vector<int>{0, 45}));
}

}  // namespace
}  // namespace kestrol

namespace kestrol {
namespace {

using Act = MouseEvent::Action;

// What the chunks decode to, each mouse action as itself and each key code as a Click at 0,0.
std::vector<MouseEvent> DecodeMouse(const std::vector<Chunk>& chunks) {
  KeyDecoder d;
  std::vector<MouseEvent> out;
  for (const auto& c : chunks) {
    d.Feed(c.bytes, c.at);
    while (d.HasInput()) {
      const Input in = d.NextInput();
      out.push_back(in.kind == Input::Kind::Mouse ? in.mouse : MouseEvent{});
    }
  }
  return out;
}

// The older form's report: ESC [ M and three bytes, each 32 more than its value.
std::string X10(int button, int col, int row) {
  return std::string("\x1b[M") + static_cast<char>(32 + button) + static_cast<char>(32 + col) +
         static_cast<char>(32 + row);
}

TEST(KeyDecoder, MouseReportsInBothForms) {
  const struct {
    std::string bytes;
    std::vector<MouseEvent> want;
  } cases[] = {
      {"\x1b[<0;12;7M", {{Act::Click, 12, 7}}},
      {"\x1b[<0;12;7m", {}},  // the release
      {"\x1b[<64;1;30M", {{Act::WheelUp, 1, 30}}},
      {"\x1b[<65;80;60M", {{Act::WheelDown, 80, 60}}},
      {"\x1b[<69;5;5M", {{Act::WheelDown, 5, 5}}},  // Shift held
      {"\x1b[<2;5;5M", {}},                         // the right button
      {"\x1b[<32;5;5M", {}},                        // motion with the button down
      {"\x1b[<0;300;200M", {{Act::Click, 300, 200}}},
      {"\x1b[<0;12M", {}},     // one number short
      {"\x1b[<0;1=2;7M", {}},  // a byte no report has
      {X10(0, 12, 7), {{Act::Click, 12, 7}}},
      {X10(3, 12, 7), {}},  // the older form's release
      {X10(64, 3, 4), {{Act::WheelUp, 3, 4}}},
      {X10(65, 3, 4), {{Act::WheelDown, 3, 4}}},
      // A key after a report is still a key: the report's bytes are all taken.
      {X10(0, 27, 27) + "a", {{Act::Click, 27, 27}, {}}},
      {"\x1b[<0;2;3Mb", {{Act::Click, 2, 3}, {}}},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeMouse({{c.bytes, 0}}), c.want) << Show(c.bytes);
}

TEST(KeyDecoder, SecondPressOnTheSameCellSoonIsADoubleClick) {
  const std::string press = "\x1b[<0;10;5M";
  const std::string release = "\x1b[<0;10;5m";
  const int soon = KeyDecoder::kDoubleClickMs;
  EXPECT_EQ(DecodeMouse({{press + release, 0}, {press + release, soon}}),
            (std::vector<MouseEvent>{{Act::Click, 10, 5}, {Act::DoubleClick, 10, 5}}));
  // Too late, another cell, or a third press: a Click again.
  EXPECT_EQ(DecodeMouse({{press, 0}, {press, soon + 1}}),
            (std::vector<MouseEvent>{{Act::Click, 10, 5}, {Act::Click, 10, 5}}));
  EXPECT_EQ(DecodeMouse({{press, 0}, {"\x1b[<0;11;5M", 10}}),
            (std::vector<MouseEvent>{{Act::Click, 10, 5}, {Act::Click, 11, 5}}));
  EXPECT_EQ(DecodeMouse({{press, 0}, {press, 10}, {press, 20}}),
            (std::vector<MouseEvent>{
                {Act::Click, 10, 5}, {Act::DoubleClick, 10, 5}, {Act::Click, 10, 5}}));
  // The older form too.
  EXPECT_EQ(DecodeMouse({{X10(0, 4, 4) + X10(3, 4, 4), 0}, {X10(0, 4, 4), 50}}),
            (std::vector<MouseEvent>{{Act::Click, 4, 4}, {Act::DoubleClick, 4, 4}}));
}

TEST(KeyDecoder, MouseReportSplitAcrossReads) {
  for (const std::string& s : {std::string("\x1b[<65;7;9M"), X10(65, 7, 9)})
    for (std::size_t cut = 1; cut < s.size(); ++cut)
      EXPECT_EQ(DecodeMouse({{s.substr(0, cut), 0}, {s.substr(cut), 10}}),
                (std::vector<MouseEvent>{{Act::WheelDown, 7, 9}}))
          << Show(s) << " cut at " << cut;
}

// A sequence with no end in its first 32 bytes is dropped that far, whether it came whole or
// in pieces, and what follows it is read afresh: a report after it still counts.
TEST(KeyDecoder, AnOverlongSequenceIsDroppedAlikeWholeOrInPieces) {
  const std::string s = "\x1b[<0;12;7" + std::string(30, '0') + "M" + "\x1b[<0;3;4M";
  const std::vector<int> whole = Decode({{s, 0}}, 1);
  EXPECT_EQ(whole, (std::vector<int>{'0', '0', '0', '0', '0', '0', '0', 'M', 1000}));
  for (std::size_t cut = 1; cut < s.size(); ++cut)
    EXPECT_EQ(Decode({{s.substr(0, cut), 0}, {s.substr(cut), 1}}, 1), whole) << "cut at " << cut;
}

}  // namespace
}  // namespace kestrol
