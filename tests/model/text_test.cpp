#include "model/text.hpp"

#include <gtest/gtest.h>

#include "model/records.hpp"

namespace kestrol {
namespace {

TEST(FixedText, StoringALongerTextKeepsItsFirstCharacters) {
  Text80 t = std::string(81, 'a');
  EXPECT_EQ(t.size(), 80u);
  DirPathText p = "/" + std::string(100, 'b') + "/";
  EXPECT_EQ(p.size(), kDirPathMax);
  Text80 u = "abc";
  u += std::string(100, 'z');
  EXPECT_EQ(u.size(), 80u);
  EXPECT_EQ(u.view().substr(0, 4), "abcz");
}

TEST(FirstWord, Cases) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"FOO.ZIP  12-01-95", "FOO.ZIP "},
      {"NOBLANK", "NOBLANK"},
      {"", ""},
      {" leading", " "},
      {std::string(85, 'x') + " tail", std::string(80, 'x')},
      {std::string(79, 'x') + " tail", std::string(79, 'x') + " "},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstWord(c.in), c.want) << "input: " << c.in;
}

TEST(BaseName, WhatFollowsTheLastSlashOrBackslash) {
  const struct {
    std::string_view path, want;
  } cases[] = {
      {"C:\\LISTS\\FILES.TXT", "FILES.TXT"},
      {"/home/me/lists/FILES.TXT", "FILES.TXT"},
      {"lists\\old/FILES.TXT", "FILES.TXT"},
      {"lists/old\\b.txt", "b.txt"},
      {"FILES.TXT", "FILES.TXT"},
      {"/lists/", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BaseName(c.path), c.want) << c.path;
}

TEST(UpperText, OnlyAsciiLettersChange) {
  EXPECT_EQ(UpperText("doom.zip \x84\xe4z"), "DOOM.ZIP \x84\xe4Z");
}

}  // namespace
}  // namespace kestrol
