#include "model/text.hpp"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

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
  char out[16];
  EXPECT_EQ(UpperText("az{`AZ\x84", out), "AZ{`AZ\x84");
}

// Both forms against the plain rule, a character at a time: on the listing's own texts, on
// texts made of nothing but removed bytes, and on random texts over the set and a few others.
TEST(RemoveChars, KeepsExactlyTheBytesOutsideTheSet) {
  auto literal = [](std::string_view text, std::string_view set) {
    std::string out;
    for (const char c : text)
      if (set.find(c) == std::string_view::npos) out += c;
    return out;
  };
  std::vector<std::pair<std::string, std::string>> cases = {
      {"FOO.ZIP  12-01-95 A file\r", "\n\r"},
      {"FOO.ZIP ", "\n\r "},
      {"no set bytes at all", "\n\r"},
      {"\r\r\n\r", "\n\r"},
      {"  a  b  ", " "},
      {"", "\n\r"},
      {"text", ""},
      {"a\r \r", "\n\r "},                   // only at the end
      {"a\rb\r", "\n\r"},                    // within as well
      {"a1b2c3d4e5f6g7h8i9j", "123456789"},  // a set too large for the searches
  };
  std::mt19937 rng(5);
  for (int i = 0; i < 300; ++i) {
    std::string text(static_cast<std::size_t>(rng() % 90), ' ');
    for (char& c : text) {
      c = "ab \r\n\x00\xff"[rng() % 7];
    }
    cases.emplace_back(text, i % 2 ? std::string("\n\r ") : std::string("\x00\xff", 2));
  }
  for (const auto& [text, set] : cases) {
    const std::string want = literal(text, set);
    EXPECT_EQ(RemoveChars(text, set), want) << "[" << text << "]";
    std::vector<char> out(text.size() + 1);
    const std::string_view got = RemoveChars(text, set, out.data());
    EXPECT_EQ(got, want) << "[" << text << "]";
    if (std::string_view(text).starts_with(want)) {
      EXPECT_EQ(got.data(), text.data()) << "only bytes at the end to remove: [" << text << "]";
    }
  }
}

TEST(FirstWordIn, IsFirstWordWithoutACopy) {
  for (const std::string& text : {std::string("FOO.ZIP  1k"), std::string("NOBLANK"), std::string(),
                                  std::string(85, 'x') + " y"}) {
    EXPECT_EQ(FirstWordIn(text), FirstWord(text));
    EXPECT_EQ(FirstWordIn(text).data(), text.data());
  }
}

}  // namespace
}  // namespace kestrol
