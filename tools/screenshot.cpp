// kestrol-screenshot: runs the real program in a pseudo-terminal, brings up a directory with
// tagged files and the cursor bar, and paints the 80x25 cells it shows into a PNG with an
// 8x16 console font, in the colours of a VGA text screen.
//
//   kestrol-screenshot KESTROL LIST OUT.png FONT.psf [FONT.psf...]
//
// KESTROL is the program (its README.NOW is copied along when it lies beside it), LIST a BBBS
// list holding the /utils/ directory of samples/BBBS.LST. FONTs are uncompressed PSF1 or PSF2
// files of 8x16 glyphs with a Unicode table; a code point is drawn from the first font that
// has it. tools/screenshot makes doc/screen.png with this.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/pty_harness.hpp"

namespace {

namespace fs = std::filesystem;
using kestrol::e2e::Cell;
using kestrol::e2e::PtyOptions;
using kestrol::e2e::PtyRun;

constexpr int kCols = 80;
constexpr int kRows = 25;
constexpr int kGlyphH = 16;
// Nine pixels a cell, as a VGA text screen: the ninth repeats the eighth for the line-drawing
// glyphs, so that boxes and the shaded bar join up.
constexpr int kCellW = 9;

// Terminal palette order (ANSI: 1 is red, 4 is blue), VGA's shades.
constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  return {std::istreambuf_iterator<char>(in), {}};
}

using Glyph = std::array<std::uint8_t, kGlyphH>;  // one byte a row, bit 7 the leftmost pixel

class Font {
 public:
  explicit Font(const fs::path& path) {
    const std::string d = ReadFile(path);
    auto u8 = [&](std::size_t i) { return static_cast<std::uint8_t>(d.at(i)); };
    auto u32 = [&](std::size_t i) {
      return static_cast<std::uint32_t>(u8(i) | u8(i + 1) << 8 | u8(i + 2) << 16 | u8(i + 3) << 24);
    };
    std::size_t count, size, glyphs, table;
    std::uint32_t height, width;
    bool psf2;
    if (d.size() >= 4 && u8(0) == 0x36 && u8(1) == 0x04) {  // PSF1
      psf2 = false;
      count = (u8(2) & 1) ? 512 : 256;
      height = u8(3);
      width = 8;
      size = height;
      glyphs = 4;
      if (!(u8(2) & 6)) throw std::runtime_error(path.string() + ": no Unicode table");
    } else if (d.size() >= 32 && u32(0) == 0x864AB572) {  // PSF2
      psf2 = true;
      glyphs = u32(8);
      if (!(u32(12) & 1)) throw std::runtime_error(path.string() + ": no Unicode table");
      count = u32(16);
      size = u32(20);
      height = u32(24);
      width = u32(28);
    } else {
      throw std::runtime_error(path.string() + ": not a PSF font (decompress it first)");
    }
    if (width != 8 || height != kGlyphH)
      throw std::runtime_error(path.string() + ": glyphs are not 8x16");
    table = glyphs + count * size;
    if (d.size() < table) throw std::runtime_error(path.string() + ": truncated");

    // The table lists, glyph by glyph, the code points it shows, then sequences (which this
    // tool never needs), then a terminator.
    std::size_t i = table;
    for (std::size_t g = 0; g < count && i < d.size(); ++g) {
      bool sequence = false;
      while (i < d.size()) {
        char32_t cp;
        if (!psf2) {
          cp = static_cast<char32_t>(u8(i) | u8(i + 1) << 8);
          i += 2;
          if (cp == 0xFFFF) break;
          if (cp == 0xFFFE) {
            sequence = true;
            continue;
          }
        } else {
          const std::uint8_t b = u8(i);
          if (b == 0xFF) {
            ++i;
            break;
          }
          if (b == 0xFE) {
            sequence = true;
            ++i;
            continue;
          }
          const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
          cp = len == 1 ? b : b & (0x7F >> len);
          for (int k = 1; k < len; ++k) cp = cp << 6 | (u8(i + k) & 0x3F);
          i += len;
        }
        if (sequence) continue;
        Glyph glyph{};
        for (int row = 0; row < kGlyphH; ++row) glyph[row] = u8(glyphs + g * size + row);
        glyphs_.emplace(cp, glyph);
      }
    }
  }
  const Glyph* Find(char32_t cp) const {
    const auto it = glyphs_.find(cp);
    return it == glyphs_.end() ? nullptr : &it->second;
  }

 private:
  std::map<char32_t, Glyph> glyphs_;
};

class Fonts {
 public:
  explicit Fonts(std::vector<Font> fonts) : fonts_(std::move(fonts)) {}
  const Glyph& Get(char32_t cp) {
    // Triangles some fonts only carry in their other shape.
    const std::map<char32_t, char32_t> alternates = {{U'\u25BA', U'\u25B6'},
                                                     {U'\u25C4', U'\u25C0'}};
    for (char32_t c : {cp, alternates.contains(cp) ? alternates.at(cp) : cp})
      for (const Font& f : fonts_)
        if (const Glyph* g = f.Find(c)) return *g;
    missing_.insert(cp);
    static const Glyph box = {0,    0,    0x7E, 0x42, 0x42, 0x42, 0x42, 0x42,
                              0x42, 0x42, 0x42, 0x42, 0x7E, 0,    0,    0};
    return box;
  }
  const std::set<char32_t>& missing() const { return missing_; }

 private:
  std::vector<Font> fonts_;
  std::set<char32_t> missing_;
};

// Palette index of a cell's colours as the terminal shows them: the default colours are the
// console's light grey on black, bold brightens where the terminal has only eight colours.
void CellColours(const Cell& c, int& fg, int& bg) {
  fg = c.fg < 0 ? 7 : c.fg;
  bg = c.bg < 0 ? 0 : c.bg;
  if (c.bold && fg < 8) fg += 8;
  if (c.reverse) std::swap(fg, bg);
  fg &= 15;
  bg &= 15;
}

void AppendU32(std::string& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(v >> s & 0xFF);
}

void AppendChunk(std::string& png, const char* type, const std::string& data) {
  AppendU32(png, static_cast<std::uint32_t>(data.size()));
  std::string body = type + data;
  png += body;
  AppendU32(png, static_cast<std::uint32_t>(
                     ::crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// A 4-bit palette image: sixteen colours are all a text screen has.
std::string EncodePng(const std::vector<std::uint8_t>& pixels, int width, int height) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < width; x += 2) {
      const std::uint8_t hi = pixels[y * width + x];
      const std::uint8_t lo = x + 1 < width ? pixels[y * width + x + 1] : 0;
      raw += static_cast<char>(hi << 4 | lo);
    }
  }
  uLongf packedSize = ::compressBound(raw.size());
  std::string packed(packedSize, '\0');
  if (::compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9) != Z_OK)
    throw std::runtime_error("zlib failed");
  packed.resize(packedSize);

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  AppendU32(ihdr, static_cast<std::uint32_t>(width));
  AppendU32(ihdr, static_cast<std::uint32_t>(height));
  ihdr += std::string{4, 3, 0, 0, 0};  // depth 4, palette, deflate, no filter, no interlace
  AppendChunk(png, "IHDR", ihdr);
  std::string plte;
  for (std::uint32_t rgb : kPalette) {
    plte += static_cast<char>(rgb >> 16);
    plte += static_cast<char>(rgb >> 8 & 0xFF);
    plte += static_cast<char>(rgb & 0xFF);
  }
  AppendChunk(png, "PLTE", plte);
  AppendChunk(png, "IDAT", packed);
  AppendChunk(png, "IEND", "");
  return png;
}

std::vector<std::uint8_t> Paint(const PtyRun& run, Fonts& fonts) {
  const int width = kCols * kCellW;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * kRows * kGlyphH);
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      const Cell c = run.cell(col, row);
      int fg, bg;
      CellColours(c, fg, bg);
      const char32_t cp = c.ch == 0 ? U' ' : c.ch;
      const Glyph& g = fonts.Get(cp);
      const bool lineGraphic = cp >= 0x2500 && cp <= 0x259F;
      for (int y = 0; y < kGlyphH; ++y) {
        for (int x = 0; x < kCellW; ++x) {
          const int bit = x < 8 ? x : (lineGraphic ? 7 : -1);
          const bool on = bit >= 0 && (g[y] >> (7 - bit) & 1);
          const std::size_t at =
              static_cast<std::size_t>((row - 1) * kGlyphH + y) * width + (col - 1) * kCellW + x;
          pixels[at] = static_cast<std::uint8_t>(on ? fg : bg);
        }
      }
    }
  }
  return pixels;
}

void Expect(bool ok, const std::string& what, const PtyRun& run) {
  if (!ok)
    throw std::runtime_error("the screen is not as expected (" + what + "):\n" + run.ScreenText());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: kestrol-screenshot KESTROL LIST OUT.png FONT.psf [FONT.psf...]\n");
    return 2;
  }
  try {
    std::vector<Font> loaded;
    for (int i = 4; i < argc; ++i) loaded.emplace_back(argv[i]);
    Fonts fonts(std::move(loaded));

    // A program directory of its own: settings present (no first-start dialog), and a history
    // that names one file of the directory shown, so that the picture shows its colour too.
    kestrol::e2e::TempDir dir;
    const fs::path program = fs::absolute(argv[1]);
    const fs::path home = dir.path();
    fs::copy_file(program, home / "kestrol");
    if (fs::exists(program.parent_path() / "README.NOW"))
      fs::copy_file(program.parent_path() / "README.NOW", home / "README.NOW");
    fs::copy_file(argv[2], home / "BBBS.LST");
    // ZOC, the four switches on, BBBS codes off, 14.4k.
    dir.Write("KESTROL.CFG", std::string("\x01\x01\x01\x01\x01\x00\x05\x40\x38", 9));
    dir.Write("TAGGED.LST",
              "BATMENU2.ZIP                             Friday 8 Mar 1996 - BBBS.LST\r\n");

    PtyOptions opt;
    opt.args = {"BBBS.LST"};
    opt.cwd = home.string();
    opt.term = "xterm-256color";
    PtyRun run((home / "kestrol").string(), opt);
    Expect(run.WaitForText("BBBS-filelist"), "the frame", run);
    auto keys = [&](const char* k) {
      run.Send(k);
      run.WaitQuiet(150);
    };
    run.WaitQuiet(150);
    keys("\r");                  // into /utils/: .., dos, os2, then its files
    keys("\x1b[B\x1b[B\x1b[B");  // TXTVIEW3.ZIP
    keys(" ");                   // tagged with its description line; on to DIRSIZE.ZIP
    keys("\x1b[B");              // CALC42.ARJ
    keys(" ");                   // tagged; on to BATMENU2.ZIP
    keys("\x1b[A\x1b[A");        // the bar back on DIRSIZE.ZIP, between the two
    Expect(run.ScreenText().find("BBBS.LST: /utils/*") != std::string::npos, "/utils/", run);
    Expect(run.RowText(24).find("Files: 2") != std::string::npos, "two files tagged", run);
    Expect(run.RowText(9).find("DIRSIZE.ZIP") != std::string::npos, "the bar row", run);

    const std::vector<std::uint8_t> pixels = Paint(run, fonts);
    run.Send("\x1bOR");  // F3, then Yes to quit; the tags are not saved
    run.WaitQuiet(150);
    run.Send("\r");
    run.WaitQuiet(150);
    run.Send("\x1b[C\r");  // "Want to save changes ?": No
    if (!run.WaitExit(5000) || run.exit_code() != 0)
      throw std::runtime_error("the program did not quit as asked:\n" + run.ScreenText());

    const std::string png = EncodePng(pixels, kCols * kCellW, kRows * kGlyphH);
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[3]);
    for (char32_t cp : fonts.missing())
      std::fprintf(stderr, "kestrol-screenshot: no glyph for U+%04X, drawn as a box\n",
                   static_cast<unsigned>(cp));
    std::printf("%s: %dx%d, %zu bytes\n", argv[3], kCols * kCellW, kRows * kGlyphH, png.size());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrol-screenshot: %s\n", e.what());
    return 1;
  }
}
