#include "browser/status_lines.hpp"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "kinds/registry.hpp"
#include "model/version.hpp"
#include "screen/draw.hpp"
#include "screen/text_encoding.hpp"

namespace kestrol {

namespace {

// Name, path and filespec together; the label adds six characters of tees and blanks. With at
// most 70 (10 less than the width on a wider screen) the centred label stays within columns 3
// to 78, so the corners and at least one cell of edge on either side remain the box's own.
constexpr std::size_t kLabelTextMax = 70;
constexpr std::size_t kLabelFrame = kScreenCols - kLabelTextMax;
constexpr char kCut[] = "..";

int Digits(std::uint32_t n) {
  int d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

using G = Geometry;

// value followed by the first unit with which it fits into width cells, each unit `base` times
// the one before; rounded down.
std::string Scaled(long long value, std::size_t width, std::initializer_list<const char*> units,
                   long long base) {
  std::string text;
  for (const char* unit : units) {
    text = std::to_string(value) + unit;
    if (text.size() <= width) return text;
    value /= base;
  }
  return text.substr(0, width);
}

// Blanks the field, then writes the text, which fits.
void WriteField(TextScreen& s, Field f, std::string_view text) {
  const int row = s.geometry().TotalsRow();
  s.GotoXY(f.col, row);
  s.Write(std::string(static_cast<std::size_t>(f.width), ' '));
  s.GotoXY(f.col, row);
  s.Write(text.substr(0, static_cast<std::size_t>(f.width)));
}

}  // namespace

void DrawFrame(TextScreen& s) {
  const Geometry& g = s.geometry();
  s.ClrScr();
  DrawBox(s, g.HeaderBox());
  DrawBox(s, g.BottomBox());
  s.TextBackground(color::Red);
  s.TextColor(color::White);
  s.GotoXY(G::kTitleCol, g.TitleRow());
  s.Write("Kestrol ");
  s.Write(kVersion);
  s.Write("  BBS Offline Kestroller");
  s.GotoXY(g.HelpHintCol(), g.TitleRow());
  s.Write("[F1]-Help");
  s.TextBackground(color::Black);
}

void DrawHeader(TextScreen& s, ListFormat format) {
  DrawFrame(s);
  s.TextBackground(color::Red);
  s.TextColor(color::LightGray);
  s.GotoXY(s.geometry().KindCol(), s.geometry().TitleRow());
  s.Write(KindOf(format).label);
  DrawTotalsLabels(s);
}

void DrawTotalsLabels(TextScreen& s) {
  s.TextBackground(color::Red);
  s.TextColor(color::LightGray);
  s.GotoXY(G::kTotalsLabelCol, s.geometry().TotalsRow());
  s.Write("Files:       Bytes:         Time:         ");
  s.TextBackground(color::Black);
}

PathLabel MakePathLabel(std::string_view listName, std::string_view currentPath,
                        std::string_view fileSpec, int width) {
  const std::size_t most = static_cast<std::size_t>(width) - kLabelFrame;
  PathLabel l{std::string(listName), std::string(currentPath), std::string(fileSpec)};
  auto total = [&] { return l.name.size() + l.path.size() + l.fileSpec.size(); };
  if (total() <= most) return l;

  // The name goes first: where the list lives matters less than where the user is.
  const std::size_t others = l.path.size() + l.fileSpec.size();
  const std::size_t room = others < most ? most - others : 0;
  l.name = room > 2 ? l.name.substr(0, room - 2) + kCut : kCut;
  if (total() > most) {
    // Then the front of the path: its deepest components stay visible.
    const std::size_t over = total() - most;
    if (l.path.size() > over + 2) {
      l.path = kCut + l.path.substr(over + 2);
    } else {
      l.path = kCut;
    }
  }
  if (total() > most) l.fileSpec.resize(most - l.name.size() - l.path.size());
  return l;
}

void DrawPathLine(TextScreen& s, std::string_view listName, std::string_view currentPath,
                  std::string_view fileSpec) {
  // The path and what follows it are the list's text: one cell a character, as in the list.
  const PathLabel l = MakePathLabel(listName, ToCp437(currentPath, s.text_encoding()),
                                    ToCp437(fileSpec, s.text_encoding()), s.Cols());
  const int row = s.geometry().PathRow();
  s.TextBackground(color::Red);
  s.TextColor(color::LightRed);
  s.GotoXY(s.geometry().Edge().col, row);
  s.Write(std::string(s.geometry().Edge().width, cp437::Horizontal));
  const int len = static_cast<int>(l.name.size() + l.path.size() + l.fileSpec.size());
  s.GotoXY(s.geometry().PathCentre() - len / 2, row);
  s.Write(cp437::TeeLeft);
  s.TextColor(color::LightGray);
  s.Write(' ');
  s.Write(l.name);
  s.Write(": ");
  s.Write(l.path);
  s.Write(l.fileSpec);
  s.Write(' ');
  s.TextColor(color::LightRed);
  s.Write(cp437::TeeRight);
  s.TextBackground(color::Black);
}

namespace {

// Ten bits a byte at `baud` bits a second, without overflow for any total.
std::int64_t Seconds(std::int64_t bytes, std::uint32_t baud) {
  return bytes <= 0 ? 0 : bytes / baud * 10 + bytes % baud * 10 / baud;
}

}  // namespace

std::int64_t ShownKB(std::int64_t bytes) {
  // A wrapped (negative) total is shown truncated, which cannot overflow.
  return bytes >= 0 ? bytes / 1024 + (bytes % 1024 >= 512 ? 1 : 0) : bytes / 1024;
}

std::string DownloadTime(std::int64_t bytes, std::uint32_t baud) {
  if (baud == 0) return "-:--:--";
  const std::int64_t seconds = Seconds(bytes, baud);
  const std::int64_t minutes = seconds / 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(minutes / 60),
                static_cast<long long>(minutes % 60), static_cast<long long>(seconds % 60));
  return buf;
}

// A count or size keeps a blank before the label after it: "593917Bytes:" reads as one word.
std::string CountField(std::uint32_t count) {
  return Scaled(count, G::kCountField.width - 1, {"", "k", "M", "G"}, 1000);
}

std::string KBField(std::int64_t kb) {
  return Scaled(kb, G::kKBField.width - 1, {"k", "M", "G", "T"}, 1024);
}

std::string TimeField(std::int64_t bytes, std::uint32_t baud) {
  const std::string t = DownloadTime(bytes, baud);
  constexpr auto kTimeWidth = static_cast<std::size_t>(G::kTimeField.width);
  if (t.size() <= kTimeWidth) return t;
  // Past 999:59:59 (so bytes > 0 and baud > 0): whole hours, then days, then years.
  const long long hours = Seconds(bytes, baud) / 3600;
  const std::pair<long long, const char*> forms[] = {
      {hours, "h"}, {hours / 24, "d"}, {hours / (24 * 365), "y"}};
  std::string text;
  for (const auto& [value, unit] : forms) {
    text = std::to_string(value) + unit;
    if (text.size() <= kTimeWidth) break;
  }
  return text.substr(0, kTimeWidth);
}

void DrawStatus(TextScreen& s, const StatusValues& v) {
  s.TextBackground(color::Red);
  s.TextColor(color::Bright);
  WriteField(s, G::kCountField, CountField(v.taggedCount));
  WriteField(s, G::kKBField, KBField(ShownKB(v.taggedBytes)));
  WriteField(s, G::kTimeField, TimeField(v.taggedBytes, v.baud));

  // The whole bottom edge of the header box is drawn again, so a counter of any width leaves
  // nothing behind; the cells come out exactly as the box drew them.
  const int row = s.geometry().CounterRow();
  s.TextColor(color::Black);
  s.GotoXY(s.geometry().Edge().col, row);
  s.Write(std::string(s.geometry().Edge().width, cp437::Horizontal));
  s.GotoXY(s.geometry().CounterColon() - 2 - Digits(v.cursorIndex), row);
  s.Write(cp437::TeeLeft);
  s.Write(' ');
  s.TextColor(color::LightGray);
  s.WriteNumber(v.cursorIndex);
  s.Write(':');
  s.WriteNumber(v.entryCount);
  s.TextColor(color::Black);
  s.Write(' ');
  s.Write(cp437::TeeRight);
  s.TextBackground(color::Black);
}

void DrawStatus(Session& session) {
  DrawStatus(session.Screen,
             StatusValues{session.TaggedCount + session.Shelf.OtherCount,
                          session.TaggedBytes + session.Shelf.OtherBytes, session.Settings.Baud,
                          session.CursorIndex, session.EntryCount});
  // A board of a shelf: the totals are every board's, and this board's part follows them.
  if (session.Shelf.OnShelf)
    DrawBoardPart(session.Screen, session.TaggedCount, session.TaggedBytes);
}

void DrawBoardPart(TextScreen& s, std::uint32_t count, std::int64_t bytes) {
  constexpr Field kBoardPart{48, 30};
  std::string text = "Board: " + CountField(count);
  text += (count == 1 ? " file, " : " files, ") + KBField(ShownKB(bytes));
  s.TextBackground(color::Red);
  s.TextColor(color::LightGray);
  WriteField(s, kBoardPart, text.substr(0, kBoardPart.width));
  s.TextBackground(color::Black);
}

}  // namespace kestrol
