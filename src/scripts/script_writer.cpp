#include "scripts/script_writer.hpp"

#include <array>
#include <vector>

#include "core/session.hpp"
#include "core/text.hpp"
#include "screen/draw.hpp"

namespace kestrol {

namespace {

constexpr std::string_view kCredit = "Written for you by Kestrol - happy downloading!";

// The credit notice centred in the 59 columns between a banner line's frames.
std::string CreditBox(std::string_view open, std::string_view close) {
  constexpr std::size_t kInner = 59;
  const std::size_t left = (kInner - kCredit.size()) / 2;
  std::string s(open);
  s.append(left, ' ');
  s.append(kCredit);
  s.append(kInner - left - kCredit.size(), ' ');
  s.append(close);
  return s;
}

struct Dialect {
  std::string_view extension;
  std::string_view sendPrefix;
  std::string_view sendSuffix;
  std::string_view opening1;
  std::string_view opening2;
  std::string_view closing;
};

constexpr std::array<Dialect, 6> kDialects{{
    {"CMD", "send ", "", "", "", ""},
    {"SCR", "transmit (", ")", "", "", ""},
    {"CMD", "sendLW (", ")", "", "", ""},
    {"SLT", "cputs (", ");", "main ( )", "{", "}"},
    {"SCR", "send ", "", "", "", ""},
    {"CMD", "transmit ", "", "", "", ""},
}};

int DialectIndex(int comProgram) {
  return comProgram >= 1 && comProgram <= 6 ? comProgram - 1 : 0;
}

std::vector<std::string> Banner(int index) {
  const std::string stars63 = "/" + std::string(61, '*') + "/";
  const std::string slashes63(63, '/');
  const std::string slashes64 = ";" + std::string(63, '/');
  const std::string cEmpty = "/*" + std::string(59, ' ') + "*/";
  const std::string semiEmpty = ";//" + std::string(59, ' ') + "//";
  switch (index) {
    case 0:
      return {stars63, "/*    BBS- Offline Kestroller - Script file for ZOC-REXX     */", cEmpty,
              CreditBox("/*", "*/"), stars63};
    case 1:
      return {slashes64, ";//      BBS- Offline Kestroller  - Script file for TE/2      //",
              semiEmpty, CreditBox(";//", "//"), slashes64};
    case 2:
      return {stars63, "/* BBS- Offline Kestroller  - Script file for LiveWire-REXX  */", cEmpty,
              CreditBox("/*", "*/"), stars63};
    case 3:
      return {slashes63,
              "//   BBS- Offline Kestroller  - Script file for Telix-SALT   //",
              CreditBox("//", "//"),
              "//" + std::string(59, ' ') + "//",
              "//              Remember to type \"SC [script.slt]\"           //",
              slashes63};
    case 4:
      return {slashes64, ";//     BBS- Offline Kestroller  - Script file for QMODEM     //",
              semiEmpty, CreditBox(";//", "//"), slashes64};
    default:
      return {slashes64, ";//   BBS- Offline Kestroller  - Script file for COM-AND      //",
              semiEmpty, CreditBox(";//", "//"), slashes64};
  }
}

bool SafeNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  if (c >= 128 && c <= 254) return true;
  return std::string_view("!#$%&'()-.@_{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

// The name of a file line: its first word without the blank that ends it.
std::string_view NameOf(const std::string& firstWord) {
  std::string_view n = firstWord;
  if (!n.empty() && n.back() == ' ') n.remove_suffix(1);
  return n;
}

}  // namespace

bool IsScriptSafeName(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    if (!SafeNameChar(c)) return false;
  }
  return true;
}

bool IsScriptSafePath(std::string_view path) {
  for (unsigned char c : path) {
    if (c != '/' && c != ' ' && !SafeNameChar(c)) return false;
  }
  return true;
}

bool AddLineAllowed(const TagRecord& record, ListFormat format) {
  if (!IsScriptSafeName(NameOf(FirstWord(record.Line.view())))) return false;
  return format != ListFormat::BBBS || IsScriptSafePath(record.DirPath.view());
}

std::string ScriptFileName(int comProgram) {
  return "Script." + std::string(kDialects[DialectIndex(comProgram)].extension);
}

ScriptOutput BuildScript(const TagList& tags, int comProgram, ListFormat format,
                         const ProgressFn& progress) {
  const int index = DialectIndex(comProgram);
  const Dialect& d = kDialects[index];
  const bool bbbs = format == ListFormat::BBBS;
  // A Maximus board takes the commands of the other two command-line boards.
  const std::string_view terminator = bbbs ? "^Z" : "^X";
  const std::string_view download = bbbs ? "hget " : "get ";

  ScriptOutput out;
  auto line = [&](std::string_view s) {
    out.text.append(s);
    out.text.append("\r\n");
  };
  auto send = [&](std::string_view s) {
    std::string l(d.sendPrefix);
    l += '"';
    l.append(s);
    l += '"';
    l.append(d.sendSuffix);
    line(l);
  };
  const std::string greeting = "Using: Kestrol " + std::string(kVersion) +
                               "  BBS Offline Kestroller" + std::string(terminator);
  const std::string credit = std::string(kCredit) + std::string(terminator);

  for (const std::string& b : Banner(index)) line(b);
  line("");
  line(d.opening1);
  line(d.opening2);
  send(greeting);
  send(credit);
  send(terminator);
  send("f^M");
  int done = 0;
  for (const TagRecord& r : tags) {
    if (r.Kind == EntryKind::Description) continue;
    if (AddLineAllowed(r, format)) {
      std::string add = "add ";
      if (bbbs) add.append(r.DirPath.view());
      add += FirstWord(r.Line.view());
      add += "^M";
      send(add);
    } else {
      ++out.leftOut;
    }
    ++done;
    if (progress) progress(done);
  }
  send(terminator);
  send(greeting);
  send(credit);
  send(terminator);
  send(std::string(download) + "^M");
  line(d.closing);
  return out;
}

int WriteScript(const TagList& tags, int comProgram, ListFormat format, const FileSystem& fs,
                const std::string& dir, TextScreen& screen) {
  int files = 0;
  for (const TagRecord& r : tags) files += r.Kind != EntryKind::Description;
  screen.TextColor(color::LightBlue);
  ProgressBar bar(screen, 25, 15, files);
  const ScriptOutput script =
      BuildScript(tags, comProgram, format, [&](int done) { bar.Update(done); });
  fs.ReplaceFile(fs.ResolveName(dir, ScriptFileName(comProgram)), script.text);
  return script.leftOut;
}

}  // namespace kestrol
