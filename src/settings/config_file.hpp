// KESTROL.CFG: the user's settings, kept in the data directory.
//
// The file is one record of 9 bytes and nothing else: ComProgram, the five switches
// (UpdateTaggedLst, CheckTaggedLst, MakeScriptIon, MultiLine, BbbsCodes, each 0 or 1),
// SpeedIndex, and Baud as two bytes, low byte first. Bytes after the ninth are ignored.
//
// Values are used only within their ranges, whatever the file says: a ComProgram outside 1-6
// counts as 1 (ZOC), a SpeedIndex outside 1-11 as 5, and a Baud of 0 as the speed table's
// value for the SpeedIndex.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/records.hpp"
#include "platform/files.hpp"

namespace kestrol {

inline constexpr char kConfigFileName[] = "KESTROL.CFG";
inline constexpr std::size_t kConfigRecordSize = 9;
inline constexpr int kSpeedCount = 11;
inline constexpr int kComProgramCount = 6;

struct SpeedRow {
  std::uint16_t Baud;
  const char* Label;
};

// SpeedIndex 1..11 is row SpeedIndex - 1.
inline constexpr std::array<SpeedRow, kSpeedCount> kSpeedTable{{
    {2400, "2.4k"},
    {4800, "4.8k"},
    {9600, "9.6k"},
    {12000, "12.0k"},
    {14400, "14.4k"},
    {16800, "16.8k"},
    {19200, "19.2k"},
    {21600, "21.6k"},
    {24000, "24.0k"},
    {26400, "26.4k"},
    {28800, "28.8k"},
}};

// The Baud of a SpeedIndex in 1..11.
std::uint16_t BaudForSpeed(int speedIndex);

// ComProgram, SpeedIndex and a Baud of 0 brought into range as described above.
void KeepInRange(Config& config);
// The settings held in a record of at least 9 bytes, brought into range as described above.
Config DecodeConfig(std::string_view record);
// The 9 bytes written for the settings.
std::string EncodeConfig(const Config& config);

// Where KESTROL.CFG is in dataDir: an existing file of that name in any case, else the
// canonical spelling.
std::string ConfigFilePath(const FileSystem& fs, const std::string& dataDir);

// Reads KESTROL.CFG from dataDir into config. Returns false when there is no such file: config
// then holds the defaults (start-up opens the settings dialog on them). A file shorter than 9
// bytes ends the program: RunError 100 with a message that names the file as damaged.
bool LoadConfig(const FileSystem& fs, const std::string& dataDir, Config& config);

// Replaces the file at `path` (ConfigFilePath) with the record of config, through a temporary
// file; a failing file operation throws RunError and leaves the old file as it was.
void SaveConfig(const FileSystem& fs, const std::string& path, const Config& config);

}  // namespace kestrol
