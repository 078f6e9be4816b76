#include "tagging/tag_list.hpp"

#include <algorithm>

#include "kinds/registry.hpp"

namespace kestrol {

namespace {

std::string_view Field(std::string_view text, const SizeField& col) {
  if (text.size() < col.first) return {};
  return text.substr(col.first - 1, col.width);
}

// Leading blanks, then an optional sign and digits up to the end; anything else reads as 0.
std::int32_t FieldNumber(std::string_view f) {
  while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
  bool negative = false;
  if (!f.empty() && (f.front() == '+' || f.front() == '-')) {
    negative = f.front() == '-';
    f.remove_prefix(1);
  }
  if (f.empty()) return 0;
  std::int64_t value = 0;
  for (char c : f) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  // A field holds at most eight characters, so the value always fits.
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::uint32_t AppendTag(TagList& tags, std::string_view dirPath, std::string_view line,
                        EntryKind kind, std::uint32_t group, std::int64_t bytes) {
  return tags.Append(dirPath, line, kind, group, bytes);
}

std::optional<TagRecord> RemoveTag(TagList& tags, std::string_view line, std::string_view dirPath) {
  return tags.RemoveFile(line, dirPath);
}

void ClearTagList(TagList& tags) {
  tags.clear();
}

std::int64_t EntryBytes(const ListEntry& entry, ListFormat format) {
  const SizeField& col = KindOf(format).size;
  const std::string_view text = entry.Text.view();
  if (col.bytesOf != nullptr) return std::max<std::int64_t>(col.bytesOf(text), 0);
  if (text.find(' ') == std::string_view::npos) {
    // A name too long for its column pushes the rest of the file line onto the next line.
    const std::string_view next = entry.Next ? entry.Next->Text.view() : std::string_view{};
    return std::int64_t{FieldNumber(Field(next, col))} * 1024;
  }
  std::string field(Field(text, col));
  if (col.mend != nullptr) col.mend(field);
  const std::int64_t n = FieldNumber(field);
  if (!col.bytes) return n * 1024;
  return col.exact ? n : n / 1024 * 1024;
}

void AddToTotals(TagTotals totals, std::int64_t bytes) {
  ++totals.count;
  // Wrapping, never undefined, however many files a hostile list makes the user tag.
  totals.bytes = static_cast<std::int64_t>(static_cast<std::uint64_t>(totals.bytes) +
                                           static_cast<std::uint64_t>(bytes));
}

void SubtractFromTotals(TagTotals totals, std::int64_t bytes) {
  if (totals.count > 0) --totals.count;
  totals.bytes = static_cast<std::int64_t>(static_cast<std::uint64_t>(totals.bytes) -
                                           static_cast<std::uint64_t>(bytes));
}

}  // namespace kestrol
