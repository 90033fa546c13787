/*
 * Tests loading and saving the batch rename and hash calculator settings in an options file shared
 * with other sections, and how a missing or damaged file is handled.
 */
#include "tools/tool_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "storage/data_file.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::TempDir;

TEST(BatchRenameSettings, MissingFileKeepsDesignerValuesMissingKeysGetDefaults) {
  TempDir dir;
  BatchRenameSettings settings;
  // A missing file is no error. It leaves the values as constructed and is not created.
  EXPECT_EQ(LoadBatchRenameSettings(dir.Join("options.ini"), settings), "");
  EXPECT_EQ(settings.template_text, "image_#####");
  EXPECT_FALSE(std::filesystem::exists(dir.Join("options.ini")));

  {
    // The inner block closes this TDataFile before the settings are loaded from the same path.
    TDataFile file(dir.Join("options.ini"));
    file.WriteString("fMain", "Theme", "Dream");
  }
  // With the file present but its keys absent, each field gets its default instead.
  EXPECT_EQ(LoadBatchRenameSettings(dir.Join("options.ini"), settings), "");
  EXPECT_EQ(settings.template_text, "*");
  EXPECT_EQ(settings.start_number, 1);
  EXPECT_EQ(settings.case_rule, 0);
}

TEST(BatchRenameSettings, RoundTripKeepsOtherSections) {
  TempDir dir;
  const std::string path = dir.Join("options.ini");
  {
    TDataFile file(path);
    file.WriteString("fMain", "Theme", "Dream");
  }
  BatchRenameSettings saved;
  saved.case_rule = 5;
  saved.start_number = -3;
  saved.folder = "/home/ü/pics";
  saved.template_text = "pic-$Y-####";
  // Saving touches only its own keys, so the Theme in fMain survives. A negative start number and
  // a non-ASCII folder come back intact.
  EXPECT_EQ(SaveBatchRenameSettings(path, saved), "");
  BatchRenameSettings loaded;
  EXPECT_EQ(LoadBatchRenameSettings(path, loaded), "");
  EXPECT_EQ(loaded.case_rule, 5);
  EXPECT_EQ(loaded.start_number, -3);
  EXPECT_EQ(loaded.folder, saved.folder);
  EXPECT_EQ(loaded.template_text, saved.template_text);
  TDataFile file(path, TDataFile::Access::kReadOnly);
  EXPECT_EQ(file.ReadString("fMain", "Theme", ""), "Dream");
}

TEST(HashCalculatorSettings, RoundTripAndDefaults) {
  TempDir dir;
  const std::string path = dir.Join("options.ini");
  HashCalculatorSettings defaults;
  { TDataFile file(path); }
  EXPECT_EQ(LoadHashCalculatorSettings(path, defaults), "");
  // An empty file gives every row checked.
  for (bool checked : defaults.checked) EXPECT_TRUE(checked);

  HashCalculatorSettings saved;
  saved.file_name = "/data/ä.bin";
  saved.row_texts[0] = "$ 091E01DE";
  saved.checked[3] = false;
  saved.history = {"/b", "/a"};
  EXPECT_EQ(SaveHashCalculatorSettings(path, saved), "");
  HashCalculatorSettings loaded;
  EXPECT_EQ(LoadHashCalculatorSettings(path, loaded), "");
  EXPECT_EQ(loaded.file_name, saved.file_name);
  // Row texts, checks and the order of the history all survive the round trip.
  EXPECT_EQ(loaded.row_texts, saved.row_texts);
  EXPECT_EQ(loaded.checked, saved.checked);
  EXPECT_EQ(loaded.history, saved.history);
}

TEST(ToolSettings, DamagedFileIsReportedAndLeavesItAsItWas) {
  TempDir dir;
  const std::string path = dir.WriteFile("options.ini", std::string(100, 'x'));
  BatchRenameSettings settings;
  // Bytes the data file cannot parse make Load report an error and keep the constructed values.
  EXPECT_NE(LoadBatchRenameSettings(path, settings), "");
  EXPECT_EQ(settings.template_text, "image_#####");
  // Save fails too and leaves the damaged bytes as they were.
  EXPECT_NE(SaveBatchRenameSettings(path, settings), "");
  EXPECT_EQ(testing::ReadFileBytes(path), std::string(100, 'x'));
}

}  // namespace
}  // namespace orvalin
