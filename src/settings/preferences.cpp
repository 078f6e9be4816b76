#include "settings/preferences.hpp"

#include <vector>

namespace kestrol {

namespace {

constexpr std::size_t kMaxLine = 1024;

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The key of a `key=value` line, or "" for a comment or a line without '='.
std::string_view KeyOf(std::string_view line) {
  const std::string_view t = Trimmed(line);
  if (t.empty() || t.front() == '#' || t.front() == ';') return {};
  const std::size_t eq = t.find('=');
  return eq == std::string_view::npos ? std::string_view{} : Trimmed(t.substr(0, eq));
}

std::vector<std::string> Lines(const FileSystem& fs, const std::string& path) {
  if (!fs.FileExists(path)) return {};
  return fs.ReadTextLines(path, kMaxLine);
}

}  // namespace

std::string LoadPreference(const FileSystem& fs, const std::string& dataDir, std::string_view key) {
  for (const std::string& line : Lines(fs, fs.ResolveName(dataDir, kPreferencesFileName))) {
    if (KeyOf(line) != key) continue;
    return std::string(Trimmed(std::string_view(line).substr(line.find('=') + 1)));
  }
  return {};
}

void SavePreference(const FileSystem& fs, const std::string& dataDir, std::string_view key,
                    std::string_view value) {
  const std::string path = fs.ResolveName(dataDir, kPreferencesFileName);
  const std::string wanted = std::string(key) + "=" + std::string(value);
  std::string content;
  bool found = false;
  for (const std::string& line : Lines(fs, path)) {
    const bool ours = KeyOf(line) == key;
    if (ours && found) continue;  // a key given twice keeps its first place only
    content += ours ? wanted : line;
    content += '\n';
    found = found || ours;
  }
  if (!found) content += wanted + "\n";
  fs.ReplaceFile(path, content);
}

}  // namespace kestrol
