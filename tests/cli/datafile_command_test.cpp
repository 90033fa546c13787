/*
 * Checks datafile dump, which reads a TDataFile and prints each record with its section, key,
 * stored size and kind. The fixture writes five records of different kinds across sections fMain
 * and fTool into options.ini. The tests expect them back in write order, as text or hex, in plain
 * or JSON form. They also check exit statuses for bad usage, a missing file and a damaged file.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_run.h"
#include "command_registry.h"
#include "storage/data_file.h"
#include "support/temp_dir.h"

namespace orvalin::cli {
namespace {

class DatafileCommandTest : public ::testing::Test {
 protected:
  // Each writer stores a different kind, so the dump sees string, wide string, string list and
  // binary records.
  DatafileCommandTest() {
    TDataFile file(path_);
    file.WriteString("fMain", "Theme", "Dream");
    file.WriteWideString("fMain", "LangStr", "/s/\xC3\xA9.lng");
    file.WriteStrings("fMain", "MRU_WSL", {"/a.orvproj", "/b \"q\".orvproj"});
    file.WriteBool("fMain", "Maximized", true);
    file.WriteInteger("fTool", "Width", 300);
  }
  testing::TempDir dir_;
  // Initialised after dir_, which is declared first, so the temporary folder exists when the path
  // is joined.
  std::string path_ = dir_.Join("options.ini");
};

TEST_F(DatafileCommandTest, ListsEveryRecordAsTextOrHex) {
  const CliRun run = Cli({"datafile", "dump", path_});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  // Sizes are stored byte counts, not text lengths. Bool and integer records have no text kind and
  // are shown as hex of their bytes: true as 01, and 300 (0x12C) as the four little-endian bytes
  // 2c 01 00 00.
  EXPECT_EQ(run.out,
            "fMain/Theme (6 bytes, string): \"Dream\"\n"
            "fMain/LangStr (20 bytes, widestring): \"/s/\xC3\xA9.lng\"\n"
            "fMain/MRU_WSL (58 bytes, strings): [\"/a.orvproj\", \"/b \\\"q\\\".orvproj\"]\n"
            "fMain/Maximized (1 bytes, binary): \"01\"\n"
            "fTool/Width (4 bytes, binary): \"2c010000\"\n");
}

TEST_F(DatafileCommandTest, JsonHasOneObjectPerRecord) {
  const CliRun run = Cli({"datafile", "dump", "--json", path_});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_NE(run.out.find(
                "{\"section\": \"fMain\", \"key\": \"Theme\", \"size\": 6, \"kind\": \"string\", \"text\": "
                "\"Dream\"}"),
            std::string::npos)
      << run.out;
  // The integer record is last, so its object is followed by the close of the JSON array.
  EXPECT_NE(run.out.find("\"kind\": \"binary\", \"hex\": \"2c010000\"}\n]\n"), std::string::npos) << run.out;
}

TEST_F(DatafileCommandTest, ErrorsAreReported) {
  EXPECT_EQ(Cli({"datafile"}).status, kExitUsage);
  // list is not a datafile subcommand, so it is a usage error, like a missing subcommand or a
  // missing file.
  EXPECT_EQ(Cli({"datafile", "list", path_}).status, kExitUsage);
  EXPECT_EQ(Cli({"datafile", "dump"}).status, kExitUsage);
  const CliRun missing = Cli({"datafile", "dump", dir_.Join("none.ini")});
  EXPECT_EQ(missing.status, kExitFailed);
  EXPECT_FALSE(std::filesystem::exists(dir_.Join("none.ini")));  // never created by a reader
  // Eighty-five bytes of 'x' are not a data file, so the reader must fail with a format error.
  const std::string damaged = dir_.WriteFile("bad.ini", std::string(85, 'x'));
  const CliRun bad = Cli({"datafile", "dump", damaged});
  EXPECT_EQ(bad.status, kExitFailed);
  EXPECT_NE(bad.err.find("Invalid file format."), std::string::npos);
}

}  // namespace
}  // namespace orvalin::cli
