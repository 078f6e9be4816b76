// genlist: writes a synthetic BBS file list of one of the kinds, for benchmarks and for
// trying the program on lists of any size.
//
//   genlist KIND OUT [-d DIRS] [-f FILES] [-c CONT] [-l LEVELS] [-s SIZE] [-t TITLES]
//   genlist --shelf DIR COUNT KIND [the same options]
//
// The second writes a shelf of boards: COUNT such lists, DIR/B0001.LST on.
//
// KIND is BBBS, MBBS, ABBS, Maximus, or one of the families of real lists: PCBoard, LISTEM,
// FBUTIL, AvaiList, Febbs; Inferred, a list of no known generator (areas headed in turn by
// "Area N: title", "**** title", a title between rules and "Section N 'title'", their file lines
// in two layouts in turn: bytes, a date, a counter and continuation lines indented to the
// description, or a size in kB and the description); or Prose, a text that is no list. DIRS directories (default 100) nested up to LEVELS deep (default 4;
// the families' areas are flat, numbered from 1), FILES file lines each (default 10), CONT
// continuation lines under every file line (default 1; MBBS and ABBS have none). A family's
// list goes through the branches its reading takes: banners, free text and sub-headings
// inside areas, end boxes and totals lines, and in Febbs a missing file now and then. With -s the
// number of file lines per directory is chosen instead so that the list comes to about SIZE bytes
// (a suffix k, M or G multiplies by 1024, 1024^2, 1024^3; at most 2G). With -t a family's areas
// take TITLES titles in turn (PCBoard's then stand without their number), so that area names
// repeat apart from each other.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Kind {
  BBBS,
  MBBS,
  ABBS,
  Maximus,
  PCBoard,
  LISTEM,
  FBUTIL,
  AvaiList,
  Febbs,
  Inferred,
  Prose
};

constexpr const char* kKindNames[] = {"BBBS",   "MBBS",     "ABBS",  "Maximus",
                                      "PCBoard", "LISTEM",  "FBUTIL", "AvaiList",
                                      "Febbs",  "Inferred", "Prose"};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: genlist BBBS|MBBS|ABBS|Maximus|PCBoard|LISTEM|FBUTIL|AvaiList|Febbs|Inferred|"
               "Prose OUT "
               "[-d DIRS] [-f FILES] [-c CONT] "
               "[-l LEVELS] [-s SIZE] [-t TITLES]\n"
               "       genlist --shelf DIR COUNT KIND [options as above]\n");
  std::exit(2);
}

long long ParseSize(const char* s) {
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  if (end == s || v < 0) Usage();
  switch (*end) {
    case 'k':
    case 'K':
      v <<= 10;
      break;
    case 'm':
    case 'M':
      v <<= 20;
      break;
    case 'g':
    case 'G':
      v <<= 30;
      break;
    case '\0':
      break;
    default:
      Usage();
  }
  return v;
}

class Writer {
 public:
  Writer(const char* path, Kind kind) : kind_(kind), out_(std::fopen(path, "wb")) {
    if (out_ == nullptr) {
      std::perror(path);
      std::exit(1);
    }
    buf_.reserve(1 << 20);
  }
  ~Writer() {
    Flush();
    if (std::fclose(out_) != 0) std::perror("close");
  }
  void Line(const std::string& s, bool crlf = true) {
    buf_ += s;
    buf_ += crlf ? "\r\n" : "\n";
    bytes_ += static_cast<long long>(s.size()) + (crlf ? 2 : 1);
    if (buf_.size() >= (1 << 20)) Flush();
  }
  long long bytes() const { return bytes_; }
  Kind kind() const { return kind_; }
  long area = 0;  // the area being written, from 0

 private:
  void Flush() {
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), out_) != buf_.size()) {
      std::perror("write");
      std::exit(1);
    }
    buf_.clear();
  }
  Kind kind_;
  std::FILE* out_;
  std::string buf_;
  long long bytes_ = 0;
};

std::string Pad(std::string s, std::size_t width) {
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

// `s` right-aligned in `width` columns.
std::string Right(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// `s` centred in `width` columns.
std::string Centred(const std::string& s, std::size_t width) {
  const std::size_t left = s.size() >= width ? 0 : (width - s.size()) / 2;
  return Pad(std::string(left, ' ') + s, width);
}

// 1234567 as "1,234,567".
std::string WithCommas(long long v) {
  std::string digits = std::to_string(v);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), 1, ',');
  return digits;
}

std::string Repeat(const char* c, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += c;
  return s;
}

// Every file of the families' lists is this large.
constexpr long long kFamilyFileBytes = 184320;

std::string FileName(long long n) {
  char b[32];
  std::snprintf(b, sizeof b, "F%07lld.ZIP", n % 10000000);
  return b;
}

// The directory paths, without the outer slashes: the depth cycles 1, 2, ..., levels, so that
// every directory below the top is named under the one before it.
std::vector<std::string> Paths(long dirs, int levels) {
  std::vector<std::string> paths;
  std::vector<std::string> stack;
  for (long i = 0; i < dirs; ++i) {
    const std::size_t depth = static_cast<std::size_t>(i % levels);
    stack.resize(depth);
    const std::string name = 'D' + std::to_string(i);
    std::string p = stack.empty() ? name : stack.back() + "/" + name;
    stack.push_back(p);
    paths.push_back(p);
  }
  return paths;
}

// A family's area title: of its own, or one of `titles` taken in turn.
std::string AreaTitle(long number, long titles) {
  if (titles > 0) return "Shelf " + std::to_string((number - 1) % titles + 1) + " of the board";
  return "Files of area " + std::to_string(number);
}

void Header(Writer& w, const std::string& path, long number, long files, long titles) {
  const std::string title = AreaTitle(number, titles);
  const std::string num = std::to_string(number);
  switch (w.kind()) {
    case Kind::BBBS:
      w.Line("Directory: /" + path + "/ ");
      w.Line("");
      w.Line(" File name     Date    kB  Dlds File description");
      w.Line(" ------------ ------ ----- ---- --------------------------------------------");
      break;
    case Kind::MBBS:
      w.Line("          Directory: " + path + "    Files of " + path);
      w.Line("          ================");
      w.Line("");
      w.Line("          Files: " + std::to_string(files));
      w.Line("");
      w.Line("   Filename        Date      Size Dl's File Description");
      w.Line("   ------------  -------- ------  ---- ------------------------------");
      break;
    case Kind::ABBS:
      w.Line("Listing of directory " + path + ": Files of " + path);
      w.Line("============================================");
      w.Line("");
      w.Line("  Files: " + std::to_string(files));
      w.Line("");
      w.Line("  File Name         Date    Size  Dls File description", false);
      w.Line("  ------------  -------- -------- --- ------------------------------");
      break;
    case Kind::Maximus:
      w.Line("\xDA" + std::string(76, '\xC4') + "\xBF");
      w.Line(Pad("\xB3 #" + path + "  Files of the area", 56) + "Access Level: 10  \xB3");
      w.Line(Pad("\xB3    " + std::to_string(files * 10) + " KBytes in " + std::to_string(files) +
                     " Files",
                 77) +
             "\xB3");
      w.Line("\xC0" + std::string(76, '\xC4') + "\xD9");
      w.Line("");
      w.Line("File name       Size Date      Dls Description");
      break;
    case Kind::PCBoard: {
      // Titles taken in turn stand without their number, so that the names repeat.
      std::string t = titles > 0 ? "==========[ " + title + " ]"
                                 : "==========[ DIR-" + num + " " + title + " ]";
      t.resize(78, '=');
      w.Line(t);
    }
      w.Line("NAME             SIZE    DATE    DESCRIPTION");
      w.Line("");
      if (number % 10 == 0) w.Line("  Files in this area are checked for viruses.");
      break;
    case Kind::LISTEM:
      w.Line("\xC9" + Repeat("\xCD", 5) + "\xD1" + Repeat("\xCD", 6) + "\xD1" + Repeat("\xCD", 56) +
             "\xD1" + Repeat("\xCD", 5) + "\xBB");
      w.Line("\xBA \xB0\xB1\xB2 \xB3 #" + Right(num, 3) + " \xB3" + Centred(title, 56) +
             "\xB3 \xB2\xB1\xB0 \xBA");
      w.Line("\xC7" + Repeat("\xC4", 75) + "\xB6");
      w.Line(Pad("\xBA Filename       Size Date       Description", 76) + "\xBA");
      w.Line("\xD3" + Repeat("\xC4", 75) + "\xBD");
      break;
    case Kind::FBUTIL: {
      const std::string count = std::to_string(files) + " Files \xB3";
      const std::string bytes = WithCommas(files * kFamilyFileBytes) + " Bytes \xB3";
      w.Line("\xDA" + Repeat("\xC4", 58) + "\xC2" + Repeat("\xC4", 18) + "\xBF");
      char padded[24];
      std::snprintf(padded, sizeof padded, "%03ld", number);
      w.Line(Pad("\xB3 #" + std::string(padded) + " " + title, 59) + "\xB3" + Right(count, 19));
      w.Line("\xC3" + Repeat("\xC4", 58) + "\xB4" + Right(bytes, 19));
      w.Line("\xD4 Filename " + Repeat("\xCD", 8) + " Size " + Repeat("\xCD", 53) + "\xBE");
      break;
    }
    case Kind::AvaiList:
      w.Line("");
      w.Line("\xD6" + Repeat("\xC4", 77) + "\xB7");
      w.Line("\xBA" + Centred(title, 77) + "\xBA");
      w.Line("\xD3" + Repeat("\xC4", 77) + "\xBD");
      w.Line("");
      break;
    case Kind::Febbs:
      w.Line("\xD5" + Repeat("\xCD", 9) + "\xD1" + Repeat("\xCD", 67) + "\xB8");
      w.Line(Pad("\xB3 # : " + Right(num, 3) + " \xB3 Area : " + title, 56) +
             "Access Level :   100  \xB3");
      w.Line("\xC3" + Repeat("\xC4", 9) + "\xC1" + Repeat("\xC4", 67) + "\xB4");
      w.Line(Pad("\xB3 \xB0\xB0\xB0 \xB3 " + std::to_string(files * kFamilyFileBytes / 1000) +
                     " KBytes in " + std::to_string(files) + " Files",
                 70) +
             "\xB3 \xDB\xDB\xDB \xB3");
      w.Line("\xD4" + Repeat("\xCD", 77) + "\xBE");
      w.Line(Centred("( FileRequest *NOT* allowed in this area )", 78));
      w.Line("");
      break;
    case Kind::Inferred:
      switch (number % 4) {
        case 0:
          w.Line("Area " + num + ": " + title);
          w.Line(Repeat("-", 30));
          break;
        case 1:
          w.Line("**** " + title);
          break;
        case 2:
          w.Line(Repeat("=", 60));
          w.Line(Centred(title, 60));
          w.Line(Repeat("=", 60));
          break;
        default:
          w.Line(Repeat("-", 77));
          w.Line("------- Section " + Right(num, 3) + " '" + Pad(title, 20) + "' -------");
          break;
      }
      w.Line("");
      break;
    case Kind::Prose:
      w.Line("");
      w.Line("Chapter " + num + ": " + title);
      w.Line("");
      break;
  }
}

void FileLines(Writer& w, long long n, int cont) {
  const std::string name = Pad(FileName(n), 13);
  const std::string desc = "A generated file of the benchmark list, number " + std::to_string(n);
  switch (w.kind()) {
    case Kind::BBBS:
      w.Line(" " + name + "960312  180    57 " + desc.substr(0, 40));
      for (int c = 0; c < cont; ++c) w.Line(std::string(32, ' ') + "and more of its description");
      break;
    case Kind::MBBS:
      w.Line("   " + name + " 03/12/96    180    57 " + desc.substr(0, 36));
      break;
    case Kind::ABBS:
      w.Line("  " + name + " 03-12-96   184320  57 " + desc.substr(0, 38));
      break;
    case Kind::Maximus:
      w.Line(name + " 184320 03-12-96   57 " + desc.substr(0, 40));
      for (int c = 0; c < cont; ++c) w.Line(std::string(35, ' ') + "and more of its description");
      break;
    case Kind::PCBoard:
      w.Line(FileName(n) + Right(std::to_string(kFamilyFileBytes), 9) + "  03-12-96  " +
             desc.substr(0, 44));
      for (int c = 0; c < cont; ++c) w.Line(std::string(31, ' ') + "| and more of its description");
      break;
    case Kind::LISTEM:
      w.Line(FileName(n) + Right(std::to_string(kFamilyFileBytes), 9) + " 12-Mar-96  [57] " +
             desc.substr(0, 40));
      for (int c = 0; c < cont; ++c) w.Line(std::string(33, ' ') + "and more of its description");
      break;
    case Kind::FBUTIL:
      w.Line(FileName(n) + Right(WithCommas(kFamilyFileBytes), 10) + "  12-Mar-96  [57] " +
             desc.substr(0, 38));
      for (int c = 0; c < cont; ++c) w.Line(std::string(40, ' ') + "and more of its description");
      break;
    case Kind::AvaiList:
      w.Line(FileName(n) + Right(std::to_string(kFamilyFileBytes), 8) + " 03-12-96  " +
             desc.substr(0, 48));
      for (int c = 0; c < cont; ++c) w.Line(std::string(31, ' ') + "and more of its description");
      break;
    case Kind::Febbs:
      if (n % 20 == 0) w.Line("----------- Group " + std::to_string(n / 20));
      if (n % 50 == 49) {
        w.Line(FileName(n) + "     (Borta!)      [5] " + desc.substr(0, 44));
      } else {
        w.Line(FileName(n) + Right(std::to_string(kFamilyFileBytes), 8) + " 96-03-12  [5] " +
               desc.substr(0, 44));
      }
      for (int c = 0; c < cont; ++c) w.Line(std::string(37, ' ') + "and more of its description");
      break;
    case Kind::Inferred:
      // Two layouts in turn, an area of each; the sizes of every width, as real lists have them.
      if (w.area % 2 == 0) {
        w.Line(Pad(FileName(n), 14) + Right(std::to_string(1 + n * 7919 % 900000), 9) +
               " 12-Mar-96  [5] " + desc.substr(0, 40));
        for (int c = 0; c < cont; ++c) w.Line(std::string(39, ' ') + "and more of its description");
      } else {
        w.Line(Pad(FileName(n), 13) + Right(std::to_string(1 + n * 7919 % 999) + "k", 5) + " " +
               desc.substr(0, 60));
      }
      break;
    case Kind::Prose:
      w.Line("The board carried file number " + std::to_string(n) +
             " for many years, and its callers read about it in the newsletter.");
      break;
  }
}

// BBBS sections end at the next header or at a "Total" line; both are written. The families
// close their areas as their lists do.
void Trailer(Writer& w, long dir, long long files) {
  switch (w.kind()) {
    case Kind::BBBS:
      w.Line("");
      if (dir % 2 == 0) w.Line("Total of the area");
      break;
    case Kind::LISTEM: {
      // LISTEM rounds each file's kilobytes.
      const long long kb = files * ((kFamilyFileBytes + 512) / 1024);
      w.Line("");
      w.Line("\xFE\xFE\xFE Total files : " + Right(std::to_string(files), 5) +
             " \xB3 Offline :     0 \xB3 New :     0 \xB3 Total : " + std::to_string(kb) + " (k)");
      w.Line("");
      break;
    }
    case Kind::FBUTIL:
      w.Line("\xDA" + Repeat("\xC4", 30) + "\xBF");
      w.Line("\xB3 No new files in this area.    \xB3");
      w.Line("\xC0" + Repeat("\xC4", 30) + "\xD9");
      w.Line("");
      w.Line("");
      break;
    case Kind::AvaiList:
      w.Line("");
      w.Line("> Total of " + std::to_string(files) + " files (" +
             std::to_string(files * kFamilyFileBytes) + " bytes) in this area");
      w.Line("");
      break;
    case Kind::Febbs:
      w.Line("");
      w.Line("");
      w.Line("");
      break;
    default:
      w.Line("");
      break;
  }
}

// What a family's list says before its first area.
void Banner(Writer& w) {
  switch (w.kind()) {
    case Kind::LISTEM:
      w.Line(Centred("The Generated Board", 78));
      w.Line(Centred("Files of every area", 78));
      w.Line("");
      break;
    case Kind::FBUTIL:
      w.Line("\xD5" + Repeat("\xCD", 60) + "\xB8");
      w.Line("\xB3" + Centred("Master List of ALL files in system", 60) + "\xB3");
      w.Line("\xD4" + Repeat("\xCD", 60) + "\xBE");
      w.Line("");
      w.Line("");
      break;
    case Kind::AvaiList:
      w.Line("\xD6" + Repeat("\xC4", 77) + "\xB7");
      w.Line("\xBA" + std::string(77, ' ') + "\xBA");
      w.Line("\xBA" + Centred("Listing of ALL files in system on Tuesday, March 12, 1996", 77) +
             "\xBA");
      w.Line("\xBA" + std::string(77, ' ') + "\xBA");
      w.Line("\xD3" + Repeat("\xC4", 77) + "\xBD");
      break;
    case Kind::Febbs:
      w.Line(Centred("Fil-listor from the Generated Board", 78));
      w.Line("");
      break;
    default:
      break;
  }
}

// What a family's list says after its last area.
void Footer(Writer& w, long long files) {
  switch (w.kind()) {
    case Kind::AvaiList:
      w.Line("\xD6" + Repeat("\xC4", 77) + "\xB7");
      w.Line("\xBA" + Centred("Total number of files = " + std::to_string(files), 77) + "\xBA");
      w.Line("\xBA" + std::string(77, ' ') + "\xBA");
      w.Line("\xBA" + Centred("This listing was compiled using AvaiList 1.70", 77) + "\xBA");
      w.Line("\xD3" + Repeat("\xC4", 77) + "\xBD");
      break;
    case Kind::Febbs:
      w.Line(" Total Number of Files : " + std::to_string(files));
      w.Line("\xD6" + Repeat("\xC4", 40) + "\xB7");
      w.Line("\xBA This List Created By Febbs 1.80" + std::string(9, ' ') + "\xBA");
      w.Line("\xD3" + Repeat("\xC4", 40) + "\xBD");
      break;
    default:
      break;
  }
}

}  // namespace

// One list: genlist KIND OUT [options].
int WriteList(int argc, char** argv) {
  if (argc < 3) Usage();
  const std::string k = argv[1];
  std::size_t named = 0;
  while (named < std::size(kKindNames) && k != kKindNames[named]) ++named;
  if (named == std::size(kKindNames)) Usage();
  const auto kind = static_cast<Kind>(named);
  const bool family = kind >= Kind::PCBoard;
  long dirs = 100, files = 10, titles = 0;
  int cont = 1, levels = 4;
  long long size = 0;
  for (int i = 3; i < argc; ++i) {
    if (i + 1 >= argc) Usage();
    const std::string opt = argv[i];
    const char* v = argv[++i];
    if (opt == "-d")
      dirs = std::atol(v);
    else if (opt == "-f")
      files = std::atol(v);
    else if (opt == "-c")
      cont = std::atoi(v);
    else if (opt == "-l")
      levels = std::atoi(v);
    else if (opt == "-s")
      size = ParseSize(v);
    else if (opt == "-t")
      titles = std::atol(v);
    else
      Usage();
  }
  if (dirs < 1 || files < 0 || cont < 0 || levels < 1 || levels > 8 || size > (2LL << 30) ||
      titles < 0)
    Usage();
  if (kind == Kind::MBBS || kind == Kind::ABBS) cont = 0;

  const std::vector<std::string> paths = Paths(dirs, family ? 1 : levels);
  Writer w(argv[2], kind);
  // Appended, not "..." + std::string: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
  w.Line(std::string("Generated file list: ").append(std::to_string(dirs)).append(" areas"));
  w.Line("");
  Banner(w);
  long long n = 0;
  for (long d = 0; d < dirs; ++d) {
    const long long first = n;
    w.area = d;
    Header(w, paths[static_cast<std::size_t>(d)], d + 1, files, titles);
    if (size > 0) {
      // Every directory takes an equal share of the size.
      const long long end = size / dirs * (d + 1);
      while (w.bytes() < end - 160) FileLines(w, n++, cont);
    } else {
      for (long f = 0; f < files; ++f) FileLines(w, n++, cont);
    }
    Trailer(w, d, n - first);
  }
  Footer(w, n);
  std::printf("%s: %s, %ld directories, %lld file lines, %lld bytes\n", argv[2], argv[1], dirs, n,
              w.bytes());
  return 0;
}

// genlist --shelf DIR COUNT KIND [options]: a shelf of COUNT lists, DIR/B0001.LST on, each as
// genlist KIND [options] writes it.
int WriteShelf(int argc, char** argv) {
  if (argc < 5) Usage();
  const std::string dir = argv[2];
  const long count = std::atol(argv[3]);
  if (count < 1 || count > 99999) Usage();
  std::filesystem::create_directories(dir);
  for (long i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "B%04ld.LST", i);
    std::string out = dir + "/" + name;
    std::vector<char*> args{argv[0], argv[4], out.data()};
    for (int a = 5; a < argc; ++a) args.push_back(argv[a]);
    args.push_back(nullptr);
    const int code = WriteList(static_cast<int>(args.size()) - 1, args.data());
    if (code != 0) return code;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "--shelf") return WriteShelf(argc, argv);
  return WriteList(argc, argv);
}
