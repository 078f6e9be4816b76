#include "kinds/family_lines.hpp"

#include <algorithm>
#include <cstring>

#include "model/byte_scan.hpp"
#include "model/text.hpp"
#include "model/view.hpp"

namespace kestrol {

namespace {

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The name from column 1 + s: 1 to 12 characters without a blank, the columns before it blank
// and column 13 + s blank.
bool NameFits(std::string_view b, std::size_t s = 0) {
  if (b.size() <= 12 + s || b[s] == ' ') return false;
  for (std::size_t i = 0; i < s; ++i) {
    if (b[i] != ' ') return false;
  }
  return b[12 + s] == ' ';
}

// Right-aligned digits (and, with `commas`, thousands commas) after blanks.
bool RightNumber(std::string_view field, bool commas = false) {
  const std::size_t at = field.find_first_not_of(' ');
  if (at == std::string_view::npos || !IsDigit(field.back())) return false;
  for (char c : field.substr(at)) {
    if (!IsDigit(c) && !(commas && c == ',')) return false;
  }
  return true;
}

// "12-Mar-96".
bool DayMonthYear(std::string_view d) {
  return d.size() == 9 && IsDigit(d[0]) && IsDigit(d[1]) && d[2] == '-' && IsLetter(d[3]) &&
         IsLetter(d[4]) && IsLetter(d[5]) && d[6] == '-' && IsDigit(d[7]) && IsDigit(d[8]);
}

// Febbs: a missing file's mark such as "(Borta!)" in columns 13-31, blanks around it.
bool FebbsMissing(std::string_view b) {
  const std::string_view f = b.substr(12, std::min<std::size_t>(b.size(), 31) - 12);
  std::size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  if (i == 0 || i + 2 >= f.size() || f[i] != '(' || !IsLetter(f[i + 1])) return false;
  const std::size_t close = f.find(')', i + 2);
  if (close == std::string_view::npos || close - (i + 2) > 10) return false;
  return f.find_first_not_of(' ', close + 1) == std::string_view::npos;
}

// Appends `text` to `s` as a name: controls dropped, '/' and '~' made '-', no blank at the
// name's start (`from`) and none after another. The text's own blanks at either end would go
// (the name's end is trimmed when it is all in), so only what lies between is looked at.
void CleanInto(std::string_view text, std::string& s, std::size_t from) {
  text = TrimBlanks(text);
  const std::size_t at = s.size();
  s.resize(at + text.size());
  char* out = s.data() + at;
  char prev = at == from ? ' ' : out[-1];
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) continue;
    if (c == '/' || c == '~') c = '-';
    if (c == ' ' && prev == ' ') continue;
    *out++ = c;
    prev = c;
  }
  s.resize(static_cast<std::size_t>(out - s.data()));
}

void TrimEnd(std::string& s, std::size_t from) {
  std::size_t end = s.size();
  while (end > from && s[end - 1] == ' ') --end;
  s.resize(end);
}

// The name from `from` on, once all of it is in: no blank at its end, a name of only dots
// made dashes, cut to 78.
void EndName(std::string& s, std::size_t from) {
  TrimEnd(s, from);
  // "." and ".." would read as the directory itself and its parent.
  if (s.size() > from && s.find_first_not_of('.', from) == std::string::npos)
    std::fill(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(), '-');
  if (s.size() - from > 78) s.resize(from + 78);
  TrimEnd(s, from);
}

}  // namespace

std::string_view LineBody::Of(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty()) return line;
  if (!HoldsFormFeedOrEsc(line)) return line;
  std::size_t n = 0;
  for (std::size_t i = 0; i < line.size() && n < sizeof buf_; ++i) {
    const char c = line[i];
    if (c == '\x0c') continue;
    if (c != '\x1b') {
      buf_[n++] = c;
      continue;
    }
    if (i + 1 < line.size() && line[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < line.size() && line[j] >= 0x30 && line[j] <= 0x3F) ++j;
      while (j < line.size() && line[j] >= 0x20 && line[j] <= 0x2F) ++j;
      if (j == line.size()) break;
      if (line[j] >= 0x40 && line[j] <= 0x7E) {
        i = j;
        continue;
      }
    }
    // A lone ESC: dropped, what follows it kept.
  }
  return {buf_, n};
}

std::string_view TrimBlanks(std::string_view b) {
  const std::size_t from = LeadingBlanks(b);
  std::size_t end = b.size();
  while (end > from && b[end - 1] == ' ') --end;
  return b.substr(from, end - from);
}

bool IsTopLeft(char c) {
  return c == '\xDA' || c == '\xC9' || c == '\xD6' || c == '\xD5';
}
bool IsBottomLeft(char c) {
  return c == '\xC0' || c == '\xC8' || c == '\xD3' || c == '\xD4';
}
bool IsVerticalBar(char c) {
  return c == '\xB3' || c == '\xBA';
}
bool IsBoxTop(std::string_view b) {
  return b.size() >= 3 && IsTopLeft(b[0]) && (b[1] == '\xC4' || b[1] == '\xCD');
}
bool IsBoxBottom(std::string_view b) {
  return b.size() >= 3 && IsBottomLeft(b[0]) && (b[1] == '\xC4' || b[1] == '\xCD' || b[1] == ' ');
}

// Name 1-12, bytes ending at 21, 22-23 blank, a date at 24-31 (MM-DD-YY or MM/DD/YY, a leading
// zero may be a blank), 32 blank; all one column right in a list indented by one.
int PcbFileShift(std::string_view b) {
  for (std::size_t s = 0; s < 2; ++s) {
    if (b.size() < 31 + s || !NameFits(b, s)) continue;
    if (!RightNumber(b.substr(12 + s, 9)) || b[21 + s] != ' ' || b[22 + s] != ' ') continue;
    const std::string_view d = b.substr(23 + s, 8);
    const auto separator = [](char c) { return c == '-' || c == '/'; };
    if (!(d[0] == ' ' || IsDigit(d[0])) || !IsDigit(d[1]) || !separator(d[2]) || !IsDigit(d[3]) ||
        !IsDigit(d[4]) || !separator(d[5]) || !IsDigit(d[6]) || !IsDigit(d[7]))
      continue;
    if (b.size() > 31 + s && b[31 + s] != ' ') continue;
    return static_cast<int>(s);
  }
  return -1;
}

// Name 1-12, bytes ending at 21, 22 blank, DD-Mon-YY at 23-31.
bool IsListemFile(std::string_view b) {
  return b.size() >= 31 && NameFits(b) && RightNumber(b.substr(12, 9)) && b[21] == ' ' &&
         DayMonthYear(b.substr(22, 9));
}

// Name 1-12, bytes with commas ending at 22, 23-24 blank, DD-Mon-YY at 25-33.
bool IsFbutilFile(std::string_view b) {
  return b.size() >= 33 && NameFits(b) && RightNumber(b.substr(12, 10), true) && b[22] == ' ' &&
         b[23] == ' ' && DayMonthYear(b.substr(24, 9));
}

// Name 1-12, bytes ending at 20, 21 blank, MM-DD-YY at 22-29.
bool IsAvailFile(std::string_view b) {
  if (b.size() < 29 || !NameFits(b) || !RightNumber(b.substr(12, 8)) || b[20] != ' ') return false;
  const std::string_view d = b.substr(21, 8);
  return IsDigit(d[0]) && IsDigit(d[1]) && d[2] == '-' && IsDigit(d[3]) && IsDigit(d[4]) &&
         d[5] == '-' && IsDigit(d[6]) && IsDigit(d[7]);
}

// Name 1-12, bytes ending at 20 or a missing file's mark, 21 blank, a date at 22-29 of digits
// and '-' (boards wrote broken ones).
bool IsFebbsFile(std::string_view b) {
  if (b.size() < 20 || !NameFits(b)) return false;
  if (FebbsMissing(b)) return true;
  if (b.size() < 29 || !RightNumber(b.substr(12, 8)) || b[20] != ' ') return false;
  const std::string_view d = b.substr(21, 8);
  bool dash = false;
  for (char c : d) {
    if (c == '-') {
      dash = true;
    } else if (!IsDigit(c)) {
      return false;
    }
  }
  return dash;
}

bool IsAnyFamilyFile(std::string_view b) {
  return PcbFileShift(b) >= 0 || IsListemFile(b) || IsFbutilFile(b) || IsAvailFile(b) ||
         IsFebbsFile(b);
}

void AreaPath(std::string_view number, std::string_view title, std::string& path) {
  // The title is made a name on its own, then the number and it together: written in place,
  // one after the other, with the blank between them put in after.
  path.assign(1, '/');
  CleanInto(number.substr(std::min(number.size(), LeadingBlanks(number))), path, 1);
  const std::size_t name = path.size();
  CleanInto(title, path, name);
  EndName(path, name);
  if (path.size() > name && name > 1 && path[name - 1] != ' ') path.insert(name, 1, ' ');
  EndName(path, 1);
  if (path.size() == 1) {
    path.clear();
    return;
  }
  path.push_back('/');
}

std::string AreaPath(std::string_view number, std::string_view title) {
  std::string path;
  AreaPath(number, title, path);
  return path;
}

AreaPaths::AreaPaths() {
  // A list's area of a view's name would be taken for the view.
  for (const VirtualDirectory& d : kVirtualDirectories) held_.emplace(d.path);
}

void AreaPaths::HeldBy(Held held) {
  heldBy_ = std::move(held);
  held_.clear();
}

bool AreaPaths::Take(const std::string& path) {
  if (!heldBy_) return held_.insert(path).second;
  return ViewOfPath(path) == View::Directory && !heldBy_(path);
}

void AreaPaths::Give(const std::string& path, Header& found) {
  found.unique = static_cast<bool>(heldBy_);
  if (found.unique) {
    found.path = path;
  } else {
    found.path = Unique(path);
  }
}

std::string AreaPaths::Unique(const std::string& path) {
  if (Take(path)) return path;
  const std::string_view base = std::string_view(path).substr(0, path.size() - 1);
  // Every number below the one kept for this path gives a path held already (held paths stay
  // held), so starting there gives what counting from 2 would, without counting again.
  int& k = next_.try_emplace(path, 2).first->second;
  for (;; ++k) {
    const std::string mark = '~' + std::to_string(k);
    std::string next(base.substr(0, std::min(base.size(), kTextMax - 1 - mark.size())));
    next += mark;
    next += '/';
    if (Take(next)) {
      ++k;
      return next;
    }
  }
}

std::string_view BasePath(std::string_view path, std::string& scratch) {
  // "~digits/" at the end: no area name holds a '~' of its own.
  const std::size_t tilde = path.rfind('~');
  if (tilde == std::string_view::npos || path.size() < tilde + 3 || path.back() != '/') return path;
  for (std::size_t i = tilde + 1; i + 1 < path.size(); ++i) {
    if (!IsDigit(path[i])) return path;
  }
  scratch.assign(path.substr(0, tilde));
  scratch += '/';
  return scratch;
}

std::size_t FamilyPieceStart(std::string_view line, bool continuation, std::size_t column) {
  if (continuation) {
    std::size_t i = LeadingBlanks(line);
    if (i < line.size() && line[i] == '|') {
      ++i;
      if (i < line.size() && line[i] == ' ') ++i;
    }
    return i;
  }
  std::size_t i = column;
  if (i < line.size() && (line[i] == '[' || line[i] == '(')) {
    std::size_t j = i + 1;
    while (j < line.size() && line[j] == ' ') ++j;
    const std::size_t digits = j;
    while (j < line.size() && IsDigit(line[j])) ++j;
    if (j > digits) {
      while (j < line.size() && line[j] == ' ') ++j;
      if (j < line.size() && (line[j] == ']' || line[j] == ')')) {
        i = j + 1;
        while (i < line.size() && line[i] == ' ') ++i;
      }
    }
  }
  return i;
}

bool IsSessionMark(std::string_view b) {
  // Most lines hold neither byte: one scan for both.
  if (!HoldsEither(b, '\b', '?')) return false;
  if (std::memchr(b.data(), '\b', b.size()) != nullptr) return true;
  if (b.find("More?") == std::string_view::npos && b.find("Command?") == std::string_view::npos)
    return false;
  return LeadingBlanks(b) < kContinuationLead && !IsAnyFamilyFile(b);
}

void FamilyDetector::Line(std::string_view line) {
  ++line_;
  if (doneAt_ != 0) {
    // Only the session marks are looked for now; most lines have neither byte they need.
    if (session_ || !HoldsEither(line, '\b', '?')) return;
    session_ = IsSessionMark(body_.Of(line));
    return;
  }
  // Most lines hold none of the bytes that make a body differ or a session's mark: one scan.
  const bool plain = !HoldsBodyOrSessionMark(line);
  const std::string_view b = plain ? WithoutCr(line) : body_.Of(line);
  if (!plain && !session_ && IsSessionMark(b)) session_ = true;
  if (Evidence(b)) doneAt_ = line_;
}

}  // namespace kestrol
