#include "scripts/script_ion.hpp"

#include "kinds/registry.hpp"
#include "model/text.hpp"

namespace kestrol {

namespace {

std::string_view Piece(std::string_view line, const ListKind& kind, bool continuation,
                       std::size_t max) {
  const std::size_t column = kind.descColumn;
  if (line.find(' ') == std::string_view::npos || line.size() < column) return {};
  if (kind.pieceStart == nullptr) return line.substr(column - 1, max);
  const std::size_t start = kind.pieceStart(line, continuation, column - 1);
  return start < line.size() ? line.substr(start, max) : std::string_view();
}

void MakeScriptIon(const TagList& tags, ListFormat format, bool bbbsCodes,
                   const ProgressFn& progress, TextOut& out) {
  const ListKind& kind = KindOf(format);
  const std::size_t max = bbbsCodes ? 48 : 40;
  const auto total = static_cast<double>(tags.size());
  int done = 0;
  for (auto it = tags.begin(); it != tags.end();) {
    if (it->Kind == EntryKind::Description) {
      // A description with no file before it belongs to nothing that is listed.
      ++it;
      ++done;
      if (progress) progress(done, total);
      continue;
    }
    // A file anyone may `cat`: no control byte of a list line reaches it.
    out += VisibleText(FirstWord(it->Line.view()));
    const std::uint32_t group = it->Group;
    for (;;) {
      const std::string_view piece =
          Piece(it->Line.view(), kind, it->Kind == EntryKind::Description, max);
      out += VisibleText(piece);
      ++it;
      ++done;
      if (progress) progress(done, total);
      const bool more =
          it != tags.end() && it->Kind == EntryKind::Description && it->Group == group;
      if (!more) break;
      if (bbbsCodes) {
        out += "@n";
      } else {
        out.append(41 - piece.size(), ' ');
      }
    }
    out += "\r\n";
  }
}

}  // namespace

std::string BuildScriptIon(const TagList& tags, ListFormat format, bool bbbsCodes,
                           const ProgressFn& progress) {
  return MadeText([&](TextOut& out) { MakeScriptIon(tags, format, bbbsCodes, progress, out); });
}

void WriteScriptIon(const TagList& tags, ListFormat format, bool bbbsCodes, const FileSystem& fs,
                    const std::string& dir, const ProgressFn& progress) {
  fs.ReplaceFile(fs.ResolveName(dir, "SCRIPT.ion"),
                 [&](TextOut& out) { MakeScriptIon(tags, format, bbbsCodes, progress, out); });
}

}  // namespace kestrol
