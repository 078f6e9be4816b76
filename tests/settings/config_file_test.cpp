#include "settings/config_file.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/run_error.hpp"
#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}

// The 9-byte record of the defaults: ZOC, four switches on, BBBS codes off, 14.4k.
const std::string kDefaultRecord = Bytes({1, 1, 1, 1, 1, 0, 5, 0x40, 0x38});

class ConfigFileTest : public ::testing::Test {
 protected:
  std::string CfgPath() const { return dir_ + "KESTROL.CFG"; }
  void WriteFile(const std::string& name, const std::string& bytes) { temp_.Write(name, bytes); }
  std::optional<std::string> ReadFile(const std::string& name) const {
    if (!std::filesystem::exists(dir_ + name)) return std::nullopt;
    return testing::ReadFileBytes(dir_ + name);
  }

  testing::TempDir temp_;
  std::string dir_ = temp_.path();
  FileSystem fs_;
  Config config_;
};

// Without the file the loader says so, and the settings are the defaults: start-up then opens
// the dialog on them.
TEST_F(ConfigFileTest, AMissingFileGivesTheDefaultsAndSaysSo) {
  config_.ComProgram = 6;
  config_.MultiLine = false;
  EXPECT_FALSE(LoadConfig(fs_, dir_, config_));
  EXPECT_EQ(EncodeConfig(config_), kDefaultRecord);
  EXPECT_FALSE(ReadFile("KESTROL.CFG")) << "loading writes nothing";
  SaveConfig(fs_, ConfigFilePath(fs_, dir_), config_);
  EXPECT_EQ(ReadFile("KESTROL.CFG"), kDefaultRecord);
  EXPECT_TRUE(LoadConfig(fs_, dir_, config_));
}

TEST_F(ConfigFileTest, RecordsAreReadWithinRangeOrEndTheProgramWhenShort) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> read;  // the record as then held, or none: run-time error 100
  };
  const std::vector<Case> cases = {
      {"empty", "", std::nullopt},
      {"eight bytes", Bytes({4, 0, 0, 0, 0, 0, 11, 0x80}), std::nullopt},
      {"exact", Bytes({4, 0, 0, 0, 0, 0, 11, 0x80, 0x70}),
       Bytes({4, 0, 0, 0, 0, 0, 11, 0x80, 0x70})},
      {"more bytes are ignored", Bytes({2, 1, 0, 1, 0, 1, 7, 0x00, 0x4B, 9, 9}),
       Bytes({2, 1, 0, 1, 0, 1, 7, 0x00, 0x4B})},
      {"any byte but 0 is on", Bytes({1, 2, 255, 0, 128, 7, 5, 0x40, 0x38}),
       Bytes({1, 1, 1, 0, 1, 1, 5, 0x40, 0x38})},
      {"program 0", Bytes({0, 1, 1, 1, 1, 0, 5, 0x40, 0x38}), kDefaultRecord},
      {"program 7", Bytes({7, 1, 1, 1, 1, 0, 5, 0x40, 0x38}), kDefaultRecord},
      {"program 255", Bytes({255, 1, 1, 1, 1, 0, 5, 0x40, 0x38}), kDefaultRecord},
      {"speed 0", Bytes({3, 1, 1, 1, 1, 0, 0, 0x80, 0x25}),
       Bytes({3, 1, 1, 1, 1, 0, 5, 0x80, 0x25})},
      {"speed 12", Bytes({3, 1, 1, 1, 1, 0, 12, 0x80, 0x25}),
       Bytes({3, 1, 1, 1, 1, 0, 5, 0x80, 0x25})},
      {"baud 0 from the speed", Bytes({1, 1, 1, 1, 1, 0, 3, 0, 0}),
       Bytes({1, 1, 1, 1, 1, 0, 3, 0x80, 0x25})},
      {"baud 0 and speed out of range", Bytes({1, 1, 1, 1, 1, 0, 200, 0, 0}), kDefaultRecord},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("KESTROL.CFG", c.bytes);
    config_ = Config{};
    if (!c.read) {
      try {
        LoadConfig(fs_, dir_, config_);
        ADD_FAILURE() << "a short record must end the program";
      } catch (const RunError& e) {
        EXPECT_EQ(e.code(), 100);
        const std::string msg = e.what();
        EXPECT_NE(msg.find("KESTROL.CFG is damaged"), std::string::npos) << msg;
        EXPECT_NE(msg.find(CfgPath()), std::string::npos) << msg;
      }
    } else {
      EXPECT_TRUE(LoadConfig(fs_, dir_, config_));
      EXPECT_EQ(EncodeConfig(config_), *c.read);
    }
    EXPECT_EQ(ReadFile("KESTROL.CFG"), c.bytes) << "reading leaves the file alone";
  }
}

}  // namespace
}  // namespace kestrol
