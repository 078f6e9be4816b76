#include "settings/config_file.hpp"

#include "platform/run_error.hpp"

namespace kestrol {

void KeepInRange(Config& c) {
  if (c.ComProgram < 1 || c.ComProgram > kComProgramCount) c.ComProgram = 1;
  if (c.SpeedIndex < 1 || c.SpeedIndex > kSpeedCount) c.SpeedIndex = 5;
  if (c.Baud == 0) c.Baud = BaudForSpeed(c.SpeedIndex);
}

std::uint16_t BaudForSpeed(int speedIndex) {
  return kSpeedTable[static_cast<std::size_t>(speedIndex - 1)].Baud;
}

Config DecodeConfig(std::string_view record) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(record[i]); };
  Config c;
  c.ComProgram = byte(0);
  c.UpdateTaggedLst = byte(1) != 0;
  c.CheckTaggedLst = byte(2) != 0;
  c.MakeScriptIon = byte(3) != 0;
  c.MultiLine = byte(4) != 0;
  c.BbbsCodes = byte(5) != 0;
  c.SpeedIndex = byte(6);
  c.Baud = static_cast<std::uint16_t>(byte(7) | (byte(8) << 8));
  KeepInRange(c);
  return c;
}

std::string EncodeConfig(const Config& c) {
  std::string r(kConfigRecordSize, '\0');
  r[0] = static_cast<char>(c.ComProgram);
  r[1] = c.UpdateTaggedLst ? 1 : 0;
  r[2] = c.CheckTaggedLst ? 1 : 0;
  r[3] = c.MakeScriptIon ? 1 : 0;
  r[4] = c.MultiLine ? 1 : 0;
  r[5] = c.BbbsCodes ? 1 : 0;
  r[6] = static_cast<char>(c.SpeedIndex);
  r[7] = static_cast<char>(c.Baud & 0xFF);
  r[8] = static_cast<char>(c.Baud >> 8);
  return r;
}

std::string ConfigFilePath(const FileSystem& fs, const std::string& dataDir) {
  return fs.ResolveName(dataDir, kConfigFileName);
}

bool LoadConfig(const FileSystem& fs, const std::string& dataDir, Config& config) {
  const std::string path = ConfigFilePath(fs, dataDir);
  if (!fs.FileExists(path)) {
    config = Config{};
    return false;
  }
  const std::string record = fs.ReadBytes(path, kConfigRecordSize);
  if (record.size() < kConfigRecordSize) {
    throw RunError(dos::ReadError,
                   RunErrorMessage(dos::ReadError, "KESTROL.CFG is damaged: " + path + " holds " +
                                                       std::to_string(record.size()) +
                                                       " of its 9 bytes. Delete it to choose the "
                                                       "settings again."));
  }
  config = DecodeConfig(record);
  return true;
}

void SaveConfig(const FileSystem& fs, const std::string& path, const Config& config) {
  fs.ReplaceFile(path, EncodeConfig(config));
}

}  // namespace kestrol
