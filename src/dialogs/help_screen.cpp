#include "dialogs/help_screen.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "screen/draw.hpp"
#include "screen/keys.hpp"

namespace kestrol {

namespace {

// From the box's top-left corner: at 25 rows the lines are rows 8-19, from columns 12 and 40.
constexpr int kFirstRowBelowTop = 2;
constexpr int kLeftColAfterLeft = 2, kRightColAfterLeft = 30;
constexpr int kSearchHintGap = 2;

void WriteLine(TextScreen& s, std::string_view label, std::string_view text) {
  s.TextColor(color::White);
  s.Write(label);
  s.TextColor(color::LightGray);
  s.Write(text);
}

// A column's labels are its names filled with dots to the longest, then ": ".
void WriteColumn(TextScreen& s, int col, int row, std::span<const KeyHelp> keys, HelpGroup group) {
  std::size_t width = 0;
  for (const KeyHelp& k : keys)
    if (k.group == group) width = std::max(width, std::string_view(k.name).size());
  for (const KeyHelp& k : keys) {
    if (k.group != group) continue;
    std::string label = k.name;
    label.resize(width, '.');
    s.GotoXY(col, row++);
    WriteLine(s, label + ": ", k.text);
  }
}

struct StripEntry {
  std::string label;
  std::string_view text;
};

// The search keys' entries: neighbours with one text share a label.
std::vector<StripEntry> SearchStrip(std::span<const KeyHelp> keys) {
  std::vector<StripEntry> strip;
  for (const KeyHelp& k : keys) {
    if (k.group != HelpGroup::Search) continue;
    if (!strip.empty() && strip.back().text == k.text) {
      strip.back().label += ' ';
      strip.back().label += k.name;
    } else {
      strip.push_back({k.name, k.text});
    }
  }
  for (StripEntry& e : strip) e.label += ": ";
  return strip;
}

// Just below the box while the list area reaches that far (25 rows and more); at 24 rows on
// the box's last inner row, which is blank.
void WriteSearchHint(TextScreen& s, const BoxPlace& box, std::span<const KeyHelp> keys) {
  const std::vector<StripEntry> strip = SearchStrip(keys);
  if (strip.empty()) return;
  int row = box.bottom() + 1;
  if (row > s.geometry().ListBottom()) row = box.bottom() - 1;
  int width = 2 + kSearchHintGap * static_cast<int>(strip.size() - 1);  // a blank at each end
  for (const StripEntry& e : strip) width += static_cast<int>(e.label.size() + e.text.size());
  s.GotoXY(box.left + (box.width - width) / 2, row);
  s.TextColor(color::LightGray);
  s.Write(' ');
  for (const StripEntry& e : strip) {
    if (&e != &strip.front()) s.Write(std::string(kSearchHintGap, ' '));
    WriteLine(s, e.label, e.text);
  }
  s.Write(' ');
}

void DrawTitle(TextScreen& s, const BoxPlace& box) {
  s.TextBackground(color::Blue);
  s.TextColor(color::White);
  s.GotoXY(box.left + 3, box.top);
  s.Write(" Help ");
  s.TextBackground(color::Red);
  s.TextColor(color::LightRed);
  s.GotoXY(box.left + 2, box.top);
  s.Write(cp437::TeeLeft);
  s.GotoXY(box.left + 9, box.top);
  s.Write(cp437::TeeRight);
}

}  // namespace

void HelpScreen(TextScreen& s, std::span<const KeyHelp> keys) {
  ScreenGuard guard(s);
  // The strip of the search keys stands on the row below the box.
  const BoxLayer layer(s, &Geometry::HelpBox, 1);
  const BoxPlace box = s.geometry().HelpBox();
  DrawBox(s, box);
  DrawTitle(s, box);
  const int firstRow = box.top + kFirstRowBelowTop;
  WriteColumn(s, box.left + kLeftColAfterLeft, firstRow, keys, HelpGroup::Commands);
  WriteColumn(s, box.left + kRightColAfterLeft, firstRow, keys, HelpGroup::Moving);
  WriteSearchHint(s, box, keys);
  // Codes as ReadKey delivers them: the 0 of an extended key and F1's scan code, which ';'
  // shares, keep the help open.
  int code = 0;
  do {
    code = s.ReadKey();
  } while (code == Key::kExtendedLead || code == key::F1.code());
  s.TextBackground(color::Black);
}

}  // namespace kestrol
