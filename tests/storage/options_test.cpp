/*
 * Tests how Options are stored in a data file. SaveOptions writes the option records in a fixed
 * order and keeps unrelated sections after them. LoadOptions fills an Options from those records
 * and uses a default for each missing record. When the file is absent it sets the first-start
 * state instead and creates no file. When a record is damaged it throws after setting the values
 * read before it, and LoadOptionsSettingDamageAside turns that into a message after moving the
 * file aside. SelectLook and the built-in preset table and menu are checked on their own.
 */
#include "storage/options.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "storage/data_file.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::TempDir;

// The stored look is taken only if it appears here or is "Default"; the second entry is the look
// given on first start.
const std::vector<std::string> kLooks{"Dream", "Office 2007 Blue"};

class OptionsTest : public ::testing::Test {
 protected:
  // Options whose third record (LangStr) is damaged; returns the file's bytes.
  std::string WriteDamagedAfterTwoRecords() {
    Options good;
    good.theme = "Office 2007 Blue";
    SaveOptions(path_, good);
    std::string bytes = testing::ReadFileBytes(path_);
    // Theme holds "Office 2007 Blue", 16 characters plus its zero, so 80 + 17. Maximized is a
    // 1-byte bool, so 80 + 1. That puts the third header at 178.
    const std::size_t third_header = (80 + 17) + (80 + 1);  // after Theme and Maximized
    bytes[third_header] = 0x13;                             // LangStr's signature breaks
    dir_.WriteFile("options.ini", bytes);
    return bytes;
  }

  TempDir dir_;
  std::string path_ = dir_.Join("options.ini");
};

// With no file the installer's language path is kept, the window is maximized, the first-start
// look is chosen, and no file is created.
TEST_F(OptionsTest, FirstStartMaximizesWithTheFirstStartLookAndMakesNoFile) {
  Options options;
  options.language_path = "/from/installer.lng";
  LoadOptions(path_, options, kLooks);
  EXPECT_EQ(options.theme, "Office 2007 Blue");
  EXPECT_TRUE(options.maximized);
  EXPECT_EQ(options.language_path, "/from/installer.lng");
  EXPECT_EQ(options.presets, BuiltInPresets());
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(OptionsTest, SaveAndLoadRoundTripEveryValue) {
  Options saved;
  saved.theme = "Office 2007 Blue";
  saved.maximized = true;
  saved.language_path = "/home/u/.local/share/Orvalin/Settings/deutsch.lng";
  saved.current_project = "/home/u/Projekte/\xC3\xBC.orvproj";
  saved.presets[0] = {"", "*.jpg"};
  saved.presets[11] = {"Mine", "*.txt;*.md"};
  saved.recent_projects = {"/a.orvproj", "/b.orvproj"};
  saved.verify_contents = false;
  saved.delete_to_trash = false;
  saved.selection_rules = "newest,in:/home/u/keep";
  SaveOptions(path_, saved);
  Options loaded;
  LoadOptions(path_, loaded, kLooks);
  EXPECT_EQ(loaded.theme, saved.theme);
  EXPECT_EQ(loaded.maximized, saved.maximized);
  EXPECT_EQ(loaded.language_path, saved.language_path);
  EXPECT_EQ(loaded.current_project, saved.current_project);
  EXPECT_EQ(loaded.presets, saved.presets);
  EXPECT_EQ(loaded.recent_projects, saved.recent_projects);
  EXPECT_FALSE(loaded.verify_contents);
  EXPECT_FALSE(loaded.delete_to_trash);
  EXPECT_EQ(loaded.selection_rules, saved.selection_rules);
}

// 34 option records: Theme, Maximized, LangStr and CurrentProject, then hints 1 to 12 at 4 to 15,
// captions 1 to 12 at 16 to 27, and the rest. The existing fBatchRename record follows them as the
// 35th.
TEST_F(OptionsTest, RecordsAreWrittenInTheirOrderBesideToolSections) {
  {
    TDataFile file(path_);
    file.WriteString("fBatchRename", "Template", "keep");
  }
  SaveOptions(path_, Options{});
  TDataFile file(path_);
  std::vector<std::string> keys;
  for (const auto& record : file.ListRecords()) keys.push_back(record.header.key);
  ASSERT_EQ(keys.size(), 35u);
  EXPECT_EQ(keys[0], "Theme");
  EXPECT_EQ(keys[1], "Maximized");
  EXPECT_EQ(keys[2], "LangStr");
  EXPECT_EQ(keys[3], "CurrentProject");
  EXPECT_EQ(keys[4], "pm_Preset_Hint1");
  EXPECT_EQ(keys[15], "pm_Preset_Hint12");
  EXPECT_EQ(keys[16], "pm_Preset_Caption1");
  EXPECT_EQ(keys[27], "pm_Preset_Caption12");
  EXPECT_EQ(keys[28], "MRU_WSL");
  EXPECT_EQ(keys[29], "cbVerifyContents");
  EXPECT_EQ(keys[30], "cbDelToRecycleBin");
  EXPECT_EQ(keys[31], "SelectionRules");
  EXPECT_EQ(keys[32], "cbMarkAfterSearch");
  EXPECT_EQ(keys[33], "cbRememberDigests");
  EXPECT_EQ(keys[34], "Template");
  EXPECT_EQ(file.ReadString("fBatchRename", "Template", ""), "keep");
}

// The file exists but holds no option record, so every field takes its stored default, even values
// the caller set. The theme is "Dream" and not the first-start look, and selection_rules is
// "first".
TEST_F(OptionsTest, MissingRecordsGiveTheirDefaults) {
  {
    TDataFile file(path_);
    file.WriteInteger("other", "x", 1);
  }
  Options options;
  options.theme = "Office 2007 Blue";
  options.maximized = true;
  options.language_path = "/from/installer.lng";
  options.current_project = "/p.orvproj";
  options.presets[3] = {"changed", "*.c"};
  options.recent_projects = {"/old"};
  options.verify_contents = false;
  options.delete_to_trash = false;
  options.selection_rules = "newest";
  LoadOptions(path_, options, kLooks);
  EXPECT_EQ(options.theme, "Dream");
  EXPECT_FALSE(options.maximized);
  EXPECT_EQ(options.language_path, "");  // the file's empty LangStr wins over the installer's choice
  EXPECT_EQ(options.current_project, "");
  EXPECT_EQ(options.presets, BuiltInPresets());
  EXPECT_TRUE(options.recent_projects.empty());
  // Removing is safe by default: verified, and to the trash.
  EXPECT_TRUE(options.verify_contents);
  EXPECT_TRUE(options.delete_to_trash);
  EXPECT_EQ(options.selection_rules, "first");
}

// SelectLook takes the current look, the stored look and the known looks. An unknown stored look
// keeps the current one, and "Default" is taken although it is not listed.
TEST_F(OptionsTest, UnknownLookKeepsTheCurrentOne) {
  EXPECT_EQ(SelectLook("Dream", "Removed Skin", kLooks), "Dream");
  EXPECT_EQ(SelectLook("Dream", "Default", kLooks), "Default");
  EXPECT_EQ(SelectLook("Default", "Office 2007 Blue", kLooks), "Office 2007 Blue");
}

// Reading stops at the damaged LangStr with kind kDamaged, and Theme, read before it, is already
// set.
TEST_F(OptionsTest, DamagedFileStopsTheLoadAfterTheRecordsBeforeIt) {
  WriteDamagedAfterTwoRecords();
  Options loaded;
  try {
    LoadOptions(path_, loaded, kLooks);
    ADD_FAILURE() << "loaded";
  } catch (const DataFileError& error) {
    EXPECT_EQ(error.kind(), DataFileErrorKind::kDamaged);
  }
  EXPECT_EQ(loaded.theme, "Office 2007 Blue");  // read before the damage
}

// The message names the ".damaged" copy, which holds the old bytes. With the file moved, the next
// save writes a new file and the load after it reports nothing.
TEST_F(OptionsTest, StartupLoadSetsADamagedFileAsideAndKeepsWhatWasRead) {
  const std::string bytes = WriteDamagedAfterTwoRecords();
  Options loaded;
  EXPECT_EQ(LoadOptionsSettingDamageAside(path_, loaded, kLooks),
            "Invalid file format.\nThe damaged file was kept as " + path_ + ".damaged.");
  EXPECT_EQ(loaded.theme, "Office 2007 Blue");
  EXPECT_EQ(testing::ReadFileBytes(path_ + ".damaged"), bytes);

  // The next save is no longer refused, and the start after it is clean.
  SaveOptions(path_, loaded);
  Options again;
  EXPECT_EQ(LoadOptionsSettingDamageAside(path_, again, kLooks), "");
  EXPECT_EQ(again.theme, "Office 2007 Blue");
}

// A folder at the path fails as "Not a regular file" rather than as damage, so nothing is moved
// aside.
TEST_F(OptionsTest, StartupLoadLeavesAFileItCannotReadWhereItIs) {
  dir_.MakeDir("options.ini");  // unreadable as a data file, but not damaged
  Options loaded;
  EXPECT_NE(LoadOptionsSettingDamageAside(path_, loaded, kLooks).find("Not a regular file"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(path_));
  EXPECT_FALSE(std::filesystem::exists(path_ + ".damaged"));
}

// Presets 0 to 5 are named file types; 6 to 11 are "Custom 7" to "Custom 12" with mask "*.*".
TEST(Presets, BuiltInTableHasItsTitlesAndMasks) {
  const Presets& presets = BuiltInPresets();
  EXPECT_EQ(presets[0].title, "Graphics files");
  EXPECT_TRUE(presets[0].mask.starts_with("*.jpeg;*.jpg;"));
  EXPECT_TRUE(presets[0].mask.ends_with(";*.psd;*.rle"));
  EXPECT_EQ(presets[4], (Preset{"Executable files", "*.exe;*.dll;*.scr;*.cmd;*.bat"}));
  EXPECT_TRUE(presets[5].mask.ends_with("*.ppt;*.pps;*.pot"));
  EXPECT_EQ(presets[6], (Preset{"Custom 7", "*.*"}));
  EXPECT_EQ(presets[11], (Preset{"Custom 12", "*.*"}));
}

// 16 items: All files, a separator, the 12 presets at items 2 to 13 (preset i at item i + 2), a
// separator, then Customize.
TEST(Presets, MenuListsAllFilesThePresetsAndCustomize) {
  Presets presets = BuiltInPresets();
  presets[2] = {"", "*.avi"};  // an empty title stays an empty caption
  const auto items = PresetMenuItems(presets, "All files (*.*)", "Customize ...");
  ASSERT_EQ(items.size(), 16u);
  EXPECT_EQ(items[0].kind, PresetMenuItem::Kind::kAllFiles);
  EXPECT_EQ(items[0].mask, "*.*");
  EXPECT_EQ(items[1].kind, PresetMenuItem::Kind::kSeparator);
  EXPECT_EQ(items[2].caption, "Graphics files");
  EXPECT_EQ(items[4].caption, "");
  EXPECT_EQ(items[4].mask, "*.avi");
  EXPECT_EQ(items[13].caption, "Custom 12");
  EXPECT_EQ(items[14].kind, PresetMenuItem::Kind::kSeparator);
  EXPECT_EQ(items[15].kind, PresetMenuItem::Kind::kCustomize);
  EXPECT_EQ(items[15].caption, "Customize ...");
}

}  // namespace
}  // namespace orvalin
