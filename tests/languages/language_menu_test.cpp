/*
 * Tests for the language menu and for choosing a language. ListLanguages puts "Default (English)"
 * with an empty path first, followed by the settings folder's ".lng" files. ChooseLanguage loads a
 * file into a LanguageTable and records its path. For an empty or vanished path it restores the
 * built-in English texts and clears the path, and for a damaged file it keeps the current
 * language.
 */
#include "languages/language_menu.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::TempDir;

// Collects the captions of items, keeping their order.
std::vector<std::string> Captions(const std::vector<LanguageMenuItem>& items) {
  std::vector<std::string> captions;
  for (const LanguageMenuItem& item : items) captions.push_back(item.caption);
  return captions;
}

TEST(LanguageMenuTest, WithoutLanguageFilesOnlyEnglishIsListed) {
  TempDir dir;
  dir.WriteFile("options.ini", "");
  // Covers a folder that holds only a file that is not a language file, and a folder that does not
  // exist.
  for (const std::string& folder : {dir.path().string(), dir.Join("missing")}) {
    const std::vector<LanguageMenuItem> items = ListLanguages(folder);
    ASSERT_EQ(items.size(), 1u) << folder;
    EXPECT_EQ(items[0].caption, "Default (English)");
    EXPECT_EQ(items[0].path, "");
  }
}

TEST(LanguageMenuTest, ListsTheLanguageFilesByName) {
  TempDir dir;
  // Only names ending in ".lng" count, in any letter case, and ".hidden.lng" counts too; "lng" on
  // its own, "a.lng.bak" and the folder named "folder.lng" are left out.
  for (const char* name : {"russian.lng", "German.LNG", ".hidden.lng", "notes.txt", "lng", "a.lng.bak"}) {
    dir.WriteFile(name, "");
  }
  dir.MakeDir("folder.lng");
  const std::vector<LanguageMenuItem> items = ListLanguages(dir.path().string());
  EXPECT_EQ(Captions(items),
            (std::vector<std::string>{"Default (English)", ".hidden.lng", "German.LNG", "russian.lng"}));
  // Each file's path joins the folder and the file name, whether or not the folder was given with
  // a trailing "/".
  EXPECT_EQ(items.back().path, dir.Join("russian.lng"));
  // The settings folder is kept with a trailing "/".
  EXPECT_EQ(ListLanguages(dir.path().string() + "/").back().path, dir.Join("russian.lng"));
}

class ChooseLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    german_ = dir_.Join("german.lng");
    // Every test starts from a German file that holds only id 27.
    ASSERT_TRUE(WriteLanguageFile(german_, {"", "Deutsch", {"27=Duplikate jetzt suchen!"}}));
  }

  TempDir dir_;
  std::string german_;
  LanguageTable table_;
  std::string current_path_;
};

TEST_F(ChooseLanguageTest, AFileBecomesTheCurrentLanguage) {
  ASSERT_TRUE(ChooseLanguage(german_, table_, current_path_));
  EXPECT_EQ(current_path_, german_);
  EXPECT_EQ(table_.LookupText(27), "Duplikate jetzt suchen!");
}

TEST_F(ChooseLanguageTest, EnglishOrAVanishedFileRestoresTheBuiltInTexts) {
  for (const std::string& path : {std::string(), dir_.Join("vanished.lng")}) {
    ASSERT_TRUE(ChooseLanguage(german_, table_, current_path_));
    // An empty path and a file that no longer exists both succeed and fall back to English.
    ASSERT_TRUE(ChooseLanguage(path, table_, current_path_)) << path;
    EXPECT_EQ(current_path_, "");
    EXPECT_EQ(table_.LookupText(27), "Search file duplicates now!");
  }
}

TEST_F(ChooseLanguageTest, ADamagedFileKeepsTheCurrentLanguage) {
  ASSERT_TRUE(ChooseLanguage(german_, table_, current_path_));
  // Ninety bytes of 0x7f cannot form a language file.
  const std::string damaged = dir_.WriteFile("damaged.lng", std::string(90, '\x7f'));
  const LanguageFileResult result = ChooseLanguage(damaged, table_, current_path_);
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error, "Invalid file format.");
  EXPECT_EQ(current_path_, german_);
  EXPECT_EQ(table_.LookupText(27), "Duplikate jetzt suchen!");
}

}  // namespace
}  // namespace orvalin
