#include "shelf/shelf.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "filelist/dir_index.hpp"
#include "filelist/format.hpp"
#include "filelist/section_reader.hpp"
#include "kinds/registry.hpp"
#include "model/text.hpp"
#include "model/view.hpp"
#include "platform/run_error.hpp"
#include "shelf/shelf_save.hpp"
#include "tagging/tagged_lst.hpp"

namespace kestrol {

namespace {

// The kind of the list at `path`, read once and closed again; None for a file no kind takes
// or one that cannot be read.
ListFormat DetectKind(const FileSystem& fs, const std::string& path,
                      std::shared_ptr<const ByteFile> opened = nullptr) {
  try {
    ListFile list;
    list.fs = &fs;
    list.name = path;
    list.opened = opened ? std::move(opened) : std::make_shared<const ByteFile>(fs.OpenRead(path));
    return ReadListFormat(list);
  } catch (const RunError&) {
    return ListFormat::None;
  }
}

// The folder a path names its file in, "" for none.
std::string FolderName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return {};
  return std::string(BaseName(std::string_view(path).substr(0, slash)));
}

// Two boards of one name are told apart by their folders.
void NameDuplicates(std::vector<ShelfBoard>& boards) {
  std::map<std::string, int> seen;
  for (const ShelfBoard& b : boards) ++seen[b.Name];
  for (ShelfBoard& b : boards) {
    const std::string folder = FolderName(b.Path);
    if (seen[b.Name] > 1 && !folder.empty()) b.Name = folder + "/" + b.Name;
  }
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

Shelf MakeShelf(const FileSystem& fs, std::vector<ShelfFile> files, std::string title) {
  Shelf shelf;
  shelf.Title = std::move(title);
  for (ShelfFile& f : files) {
    const ListFormat kind = DetectKind(fs, f.Path);
    if (kind == ListFormat::None) {
      ++shelf.NoList;
      continue;
    }
    ShelfBoard b;
    b.Path = std::move(f.Path);
    b.Name = std::move(f.Name);
    b.Format = kind;
    shelf.Boards.push_back(std::move(b));
  }
  NameDuplicates(shelf.Boards);
  // As a file manager sorts them: without regard to case first.
  std::sort(shelf.Boards.begin(), shelf.Boards.end(), [](const ShelfBoard& a, const ShelfBoard& b) {
    const std::string x = UpperText(a.Name), y = UpperText(b.Name);
    if (x != y) return x < y;
    return a.Name != b.Name ? a.Name < b.Name : a.Path < b.Path;
  });
  return shelf;
}

std::vector<std::string> FilesInFolder(const std::string& dir, std::error_code& ec) {
  namespace fsys = std::filesystem;
  std::vector<std::string> paths;
  ec.clear();
  for (fsys::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kindError;
    if (!it->is_regular_file(kindError)) continue;
    std::string path = dir;
    if (!path.ends_with('/')) path += '/';
    paths.push_back(path + it->path().filename().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::string NoListNote(std::uint32_t noList) {
  if (noList == 0) return {};
  if (noList == 1) return "1 file is no list";
  return std::to_string(noList) + " files are no list";
}

std::size_t BoardNameWidth(const Shelf& shelf) {
  std::size_t width = kBoardNameWidth;
  for (const ShelfBoard& b : shelf.Boards) width = std::max(width, b.Name.size());
  return std::min<std::size_t>(width, 40);
}

std::string BoardLine(const ShelfBoard& board, std::size_t nameWidth) {
  std::string line = Padded(board.Name, nameWidth) + ' ';
  line += Padded(std::string(KindOf(board.Format).label), 17);
  if (!board.Error.empty()) return line + board.Error;
  if (!board.Counts) return line + "not read yet";
  line += RightAligned(std::to_string(board.Counts->Areas), 6) + " areas";
  if (board.Counts->Files) line += RightAligned(std::to_string(*board.Counts->Files), 9) + " files";
  return line;
}

Session* OpenBoard(ShelfBoard& board, const ShelfPlace& place, TextScreen& screen,
                   const FileSystem& fs, const Clock& clock) {
  if (board.Board) return board.Board.get();
  std::shared_ptr<const ByteFile> opened;
  try {
    opened = std::make_shared<const ByteFile>(fs.OpenRead(board.Path));
  } catch (const RunError& e) {
    board.Error = "Error: Cannot read file";
    return nullptr;
  }
  // Read as opened from here on: a list changed since the shelf opened is detected again.
  const ListFormat kind = DetectKind(fs, board.Path, opened);
  if (kind == ListFormat::None) {
    board.Error = "Error: Invalid data file";
    return nullptr;
  }
  board.Format = kind;
  board.Encoding = place.EncodingOf ? place.EncodingOf(*opened) : TextEncoding::Cp437;
  board.Error.clear();
  auto s = std::make_unique<Session>(screen, fs, clock);
  s->HomeDir = place.HomeDir;
  s->DataDir = place.DataDir;
  s->WorkDir = BoardWorkDir(place.WorkDir, board.Name, kind);
  s->Settings = place.Settings;
  s->ListFileName = board.Path;
  s->ListName = board.Name;
  s->List.name = board.Path;
  s->List.opened = std::move(opened);
  s->Format = kind;
  s->Shelf.OnShelf = true;
  // The files fetched from this board are marked, not those of the others.
  LoadTaggedLst(s->OldTags, fs, place.DataDir, board.Name);
  board.Board = std::move(s);
  return board.Board.get();
}

namespace {

// Counts the file lines of every section, telling `progress` how far into the list it is.
struct FileCount {
  const ProgressFn& progress;
  double size = 0;
  double due = 0;
  std::uint64_t files = 0;
  bool Wants(const DirRecord& dir) const { return ViewOfPath(dir.Path.view()) == View::Directory; }
  void Begin(const DirRecord&) {}
  bool Line(const SectionLine& l) {
    files += l.role == LineRole::File;
    if (progress && static_cast<double>(l.offset) >= due)
      due = progress(static_cast<double>(l.offset), size);
    return false;
  }
  bool End(const DirRecord&) { return false; }
};

}  // namespace

void CountBoard(ShelfBoard& board, const InterruptPoll& poll, const ProgressFn& progress) {
  if (!board.Board) return;
  Session& s = *board.Board;
  FileCount pass{progress};
  if (progress) pass.size = static_cast<double>(s.List.file.Size());
  ReadSections(s.List, s.Dirs, s.Format, poll, pass);
  if (progress) progress(pass.size, pass.size);
  CountBoard(board, pass.files);
}

void CountBoard(ShelfBoard& board, std::optional<std::uint64_t> files) {
  if (!board.Board) return;
  BoardCounts counts;
  for (const DirRecord& d : board.Board->Dirs)
    counts.Areas += !d.Implied && ViewOfPath(d.Path.view()) == View::Directory;
  counts.Files = files;
  board.Counts = counts;
}

void ReleaseReading(Session& board) {
  board.List.file.Close();
  board.List.buffer.reset();
  board.List.bufferSize = 0;
}

ShelfTags TagsOfShelf(const Shelf& shelf, const ShelfBoard* except) {
  ShelfTags t;
  for (const ShelfBoard& b : shelf.Boards) {
    if (&b == except || !b.Board) continue;
    t.Count += b.Board->TaggedCount;
    t.Bytes += b.Board->TaggedBytes;
  }
  return t;
}

}  // namespace kestrol
