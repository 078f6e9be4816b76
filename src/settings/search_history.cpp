#include "settings/search_history.hpp"

#include <algorithm>

#include "model/search_query.hpp"
#include "model/text.hpp"
#include "platform/run_error.hpp"

namespace kestrol {

namespace {

// A line the search box could have written: not empty, no control byte.
bool IsSearch(std::string_view line) {
  return !line.empty() && std::none_of(line.begin(), line.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 32 || b == 127;
  });
}

void KeepLast(SearchHistory& history) {
  if (history.size() > kSearchHistoryMax)
    history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(
                                                         history.size() - kSearchHistoryMax));
}

}  // namespace

SearchHistory LoadSearchHistory(const FileSystem& fs, const std::string& dataDir) {
  SearchHistory history;
  const std::string path = fs.ResolveName(dataDir, kSearchHistoryFileName);
  if (!fs.FileExists(path)) return history;
  try {
    for (std::string& line : fs.ReadTextLines(path, kSearchTextMax))
      if (IsSearch(line)) RememberSearch(history, line);
  } catch (const RunError&) {
    return {};  // unreadable after all: the history is lost, not the program
  }
  KeepLast(history);
  return history;
}

void RememberSearch(SearchHistory& history, std::string_view text) {
  text = FirstBytes(text, kSearchTextMax);
  if (text.empty()) return;
  std::erase(history, text);
  history.emplace_back(text);
  KeepLast(history);
}

std::string SaveSearchHistory(const FileSystem& fs, const std::string& dataDir,
                              const SearchHistory& history) {
  try {
    fs.ReplaceFile(fs.ResolveName(dataDir, kSearchHistoryFileName), JoinCrLf(history));
  } catch (const RunError& e) {
    return e.what();
  }
  return {};
}

}  // namespace kestrol
