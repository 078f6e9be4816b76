// A plain, slow directory index that follows the header and insertion rules word for word:
// every lookup and every insertion point is a walk of the whole index. The tests hold the fast
// builder to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.hpp"

namespace kestrol::reference {

struct Record {
  std::string Path;
  std::int64_t Offset = 0;
  bool Implied = true;
  friend bool operator==(const Record&, const Record&) = default;
};

// Copy(s, index, count) of the length-counted strings the formats come from: 1-based, and
// whatever part of the range lies outside the text is simply not there.
inline std::string Copy(std::string_view s, long index, long count) {
  if (index < 1) {
    count += index - 1;
    index = 1;
  }
  if (count <= 0 || index > static_cast<long>(s.size())) return {};
  return std::string(
      s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count)));
}

// 1-based position of the first occurrence, 0 when none.
inline long Pos(std::string_view part, std::string_view s) {
  const auto at = s.find(part);
  return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

// The text before the first `stop`; empty when there is none.
inline std::string CutBefore(const std::string& t, std::string_view stop) {
  const long at = Pos(stop, t);
  return at == 0 ? std::string() : Copy(t, 1, at - 1);
}

inline std::string PathOfHeader(std::string_view l, ListFormat f) {
  const long n = static_cast<long>(l.size());
  const long cr = n > 0 && l[l.size() - 1] == '\r' ? 1 : 0;  // left out only when there
  std::string t;
  switch (f) {
    case ListFormat::BBBS:
      if (Copy(l, 1, 11) != "Directory: ") return {};
      t = Copy(l, 12, (n - 1 - cr) - 12 + 1);  // columns 12 to n-2 (n-1 without a CR)
      return Copy(t, 1, 80);
    case ListFormat::MBBS: {
      const long col = Pos("Directory:", l);
      if (col < 6) return {};
      t = Copy(l, col + 11, (n - cr) - (col + 11) + 1);
      if (t.empty() && col + 10 <= n - cr && l[static_cast<std::size_t>(col + 9)] != ' ')
        return {};
      t = CutBefore(t, "    ");
      break;
    }
    case ListFormat::Maximus:
      if (Copy(l, 1, 3) != "\xB3 #") return {};
      t = Copy(l, 4, (n - cr) - 4 + 1);
      t = CutBefore(t, " ");
      break;
    case ListFormat::ABBS:
      if (Copy(l, 1, 20) != "Listing of directory") return {};
      t = Copy(l, 22, n - 22 + 1);
      if (t.empty() && n >= 21 && l[20] != ' ' && l[20] != '\r') return {};
      t = CutBefore(t, ":");
      break;
    default:  // None, and the families of real lists, whose headers span several lines
      return {};
  }
  return Copy("/" + t + "/", 1, 80);
}

// The path without its final "/", cut just after the last "/" left; the first character when
// none is left; empty for "/".
inline std::string ParentPath(const std::string& p) {
  if (p == "/") return {};
  const std::string t = p.substr(0, p.size() - 1);
  const auto last = t.rfind('/');
  if (last == std::string::npos) return t.substr(0, 1);
  return t.substr(0, last + 1);
}

class Index {
 public:
  void AddLine(std::string_view line, std::int64_t offset, ListFormat f) {
    const std::string p = PathOfHeader(line, f);
    if (!p.empty()) AddPath(p, offset);
  }

  void AddPath(std::string p, std::int64_t offset) {
    p = p.substr(0, 80);
    for (std::size_t i = 1; i <= p.size(); ++i) {
      if (p[i - 1] != '/') continue;
      const std::string prefix = p.substr(0, i);
      const bool own = prefix == p;
      Record* found = nullptr;
      for (Record& r : records)
        if (r.Path == prefix) {
          found = &r;
          break;
        }
      if (found != nullptr) {
        if (own) {
          found->Implied = false;
          found->Offset = offset;
        }
        continue;
      }
      Record rec{prefix.substr(0, kDirPathMax), own ? offset : 0, !own};
      Insert(rec);
    }
  }

  void Finish() {
    records.push_back({kYourTaggedPath, 0, false});
    records.push_back({kOldTaggedPath, 0, false});
  }

  std::vector<Record> records;

 private:
  void Insert(const Record& rec) {
    const std::string parent = ParentPath(rec.Path);
    for (std::size_t k = 0; k < records.size(); ++k) {
      if (records[k].Path.compare(0, parent.size(), parent) != 0) continue;
      if (k + 1 == records.size() || records[k + 1].Path.find(parent) == std::string::npos) {
        records.insert(records.begin() + static_cast<long>(k) + 1, rec);
        return;
      }
    }
    records.push_back(rec);
  }
};

}  // namespace kestrol::reference
