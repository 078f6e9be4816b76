// genlist: writes a synthetic BBS file list of one of the four kinds, for benchmarks and for
// trying the program on lists of any size.
//
//   genlist KIND OUT [-d DIRS] [-f FILES] [-c CONT] [-l LEVELS] [-s SIZE]
//
// KIND is BBBS, MBBS, ABBS or Maximus. DIRS directories (default 100) nested up to LEVELS deep
// (default 4), FILES file lines each (default 10), CONT continuation lines under every file
// line (default 1; BBBS and Maximus only, the others have none). With -s the number of file
// lines per directory is chosen instead so that the list comes to about SIZE bytes (a suffix
// k, M or G multiplies by 1024, 1024^2, 1024^3; at most 2G).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum class Kind { BBBS, MBBS, ABBS, Maximus };

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: genlist BBBS|MBBS|ABBS|Maximus OUT [-d DIRS] [-f FILES] [-c CONT] "
               "[-l LEVELS] [-s SIZE]\n");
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

void Header(Writer& w, const std::string& path, long files) {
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
  }
}

// BBBS sections end at the next header or at a "Total" line; both are written.
void Trailer(Writer& w, long dir) {
  switch (w.kind()) {
    case Kind::BBBS:
      w.Line("");
      if (dir % 2 == 0) w.Line("Total of the area");
      break;
    default:
      w.Line("");
      break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) Usage();
  Kind kind;
  const std::string k = argv[1];
  if (k == "BBBS")
    kind = Kind::BBBS;
  else if (k == "MBBS")
    kind = Kind::MBBS;
  else if (k == "ABBS")
    kind = Kind::ABBS;
  else if (k == "Maximus")
    kind = Kind::Maximus;
  else
    Usage();
  long dirs = 100, files = 10;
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
    else
      Usage();
  }
  if (dirs < 1 || files < 0 || cont < 0 || levels < 1 || levels > 8 || size > (2LL << 30)) Usage();
  if (kind == Kind::MBBS || kind == Kind::ABBS) cont = 0;

  const std::vector<std::string> paths = Paths(dirs, levels);
  Writer w(argv[2], kind);
  // Appended, not "..." + std::string: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
  w.Line(std::string("Generated file list: ").append(std::to_string(dirs)).append(" areas"));
  w.Line("");
  long long n = 0;
  for (long d = 0; d < dirs; ++d) {
    Header(w, paths[static_cast<std::size_t>(d)], files);
    if (size > 0) {
      // Every directory takes an equal share of the size.
      const long long end = size / dirs * (d + 1);
      while (w.bytes() < end - 160) FileLines(w, n++, cont);
    } else {
      for (long f = 0; f < files; ++f) FileLines(w, n++, cont);
    }
    Trailer(w, d);
  }
  std::printf("%s: %s, %ld directories, %lld file lines, %lld bytes\n", argv[2], argv[1], dirs, n,
              w.bytes());
  return 0;
}
