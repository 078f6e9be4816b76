#include "platform/run_error.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrol {
namespace {

TEST(RunErrorMessage, NamesTheNumberItsMeaningAndWhatFailed) {
  const struct {
    int code;
    std::string want;
  } cases[] = {
      {2, "Runtime error 2 (file not found): LIST.TXT: gone"},
      {3, "Runtime error 3 (path not found): LIST.TXT: gone"},
      {5, "Runtime error 5 (access denied): LIST.TXT: gone"},
      {100, "Runtime error 100 (disk read error): LIST.TXT: gone"},
      {101, "Runtime error 101 (disk write error): LIST.TXT: gone"},
      {203, "Runtime error 203 (out of memory): LIST.TXT: gone"},
      {42, "Runtime error 42 (run-time error): LIST.TXT: gone"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunErrorMessage(c.code, "LIST.TXT: gone"), c.want);
}

}  // namespace
}  // namespace kestrol
