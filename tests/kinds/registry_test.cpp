#include "kinds/registry.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kestrol {
namespace {

TEST(Registry, EachIdentifierNamesItsKindInDetectionOrder) {
  const struct {
    ListFormat format;
    const char* name;
  } cases[] = {{ListFormat::BBBS, "BBBS"},
               {ListFormat::MBBS, "MBBS"},
               {ListFormat::ABBS, "ABBS"},
               {ListFormat::Maximus, "Maximus"},
               {ListFormat::PCBoard, "PCBoard"},
               {ListFormat::LISTEM, "LISTEM"},
               {ListFormat::FBUTIL, "FBUTIL"},
               {ListFormat::AvaiList, "AvaiList"},
               {ListFormat::Febbs, "Febbs"},
               {ListFormat::Inferred, "Inferred"}};
  ASSERT_EQ(Kinds().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Kinds()[i], &KindOf(c.format)) << "detection tries the kinds in this order";
    EXPECT_EQ(KindOf(c.format).name, c.name);
    EXPECT_EQ(FormatOf(KindOf(c.format)), c.format);
    EXPECT_EQ(FormatNamed(c.name), c.format);
  }
  EXPECT_EQ(FormatNamed("bbbs"), ListFormat::None) << "names are compared exactly";
  EXPECT_EQ(FormatNamed(""), ListFormat::None);
  const ListKind unregistered{.name = "BBBS"};
  EXPECT_EQ(FormatOf(unregistered), ListFormat::None);
}

TEST(Registry, NoKindRecognisesNothing) {
  const ListKind& none = KindOf(ListFormat::None);
  EXPECT_EQ(FormatOf(none), ListFormat::None);
  EXPECT_EQ(none.label, "");
  const auto detector = none.detector(none);
  const auto headers = none.headers();
  Header found;
  DirRecord dir;
  dir.Offset = 1;
  const auto section = none.section(dir);
  struct Sink final : SectionSink {
    void Take(const SectionLine&) override { ++taken; }
    int taken = 0;
  } sink;
  for (std::string_view line :
       {"Directory: /a/ ", " File name     Date    kB  Dlds File description", " A.ZIP  1k"}) {
    detector->Line(line);
    EXPECT_FALSE(headers->Line(line, 1, found)) << line;
    EXPECT_FALSE(section->Line(line, 1, sink)) << line;
  }
  EXPECT_FALSE(detector->Proven());
  EXPECT_EQ(detector->ProvenAtEnd(), 0);
  EXPECT_EQ(sink.taken, 0);
}

// What every kind must give for the program to read its lists and show it; a kind added later
// is held to it as well.
TEST(Registry, EveryKindIsComplete) {
  std::set<std::string_view> names;
  for (const ListKind* kind : Kinds()) {
    SCOPED_TRACE(std::string(kind->name));
    EXPECT_TRUE(names.insert(kind->name).second) << "each name once";
    EXPECT_FALSE(kind->label.empty());
    // The label stands at column 50 of the header box, clear of "[F1]-Help" at 70.
    EXPECT_LE(kind->label.size(), 16u);
    ASSERT_NE(kind->detector, nullptr);
    ASSERT_NE(kind->headers, nullptr);
    ASSERT_NE(kind->section, nullptr);
    EXPECT_NE(kind->detector(*kind), nullptr);
    EXPECT_NE(kind->headers(), nullptr);
    EXPECT_NE(kind->section(DirRecord{}), nullptr);
    EXPECT_GE(kind->size.first, 1u);
    // A size in no fixed columns is read by the kind's own function.
    if (kind->size.bytesOf == nullptr) {
      EXPECT_GE(kind->size.width, 1u);
    }
    EXPECT_GE(kind->descColumn, 1u);
  }
}

}  // namespace
}  // namespace kestrol
