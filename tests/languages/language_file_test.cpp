/*
 * Tests for reading and writing language files, which are stored as records of a TDataFile. They
 * cover a round trip of translator name, title and "id=text" lines, and the order of the three
 * language records. They also check that other records and the file's permissions are kept, that
 * line breaks and zeros are blanked, and what empty, damaged and missing files do. Damaged or
 * missing files leave a LanguageTable as it was, a failed save keeps the old file, and a save
 * through a symlink reaches the target. Several checks count the folder's entries to prove that no
 * temporary file is left behind.
 */
#include "languages/language_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "storage/data_file.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

// Bytes that cannot start a record: the signature is not 274.
const std::string kGarbage(100, 'x');

// Counts every entry directly in folder, files and folders alike, without going into subfolders.
std::size_t CountFiles(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(LanguageFileTest, RoundTripsNameTitleAndLines) {
  TempDir dir;
  const std::string path = dir.Join("czech.lng");
  const LanguageFile written{
      "Jan Novák <jan@example.org>", "Čeština", {"0=Soubor", "5=a=b", "27=Hledat", "7="}};
  ASSERT_TRUE(WriteLanguageFile(path, written));

  LanguageFile read;
  const LanguageFileResult result = ReadLanguageFile(path, read);
  ASSERT_TRUE(result) << result.error;
  EXPECT_EQ(read.translator_name, written.translator_name);
  EXPECT_EQ(read.title, written.title);
  EXPECT_EQ(read.lines, written.lines);

  LanguageTable table;
  ASSERT_TRUE(LoadLanguageFile(path, table));
  EXPECT_EQ(table.LookupText(27), "Hledat");
  EXPECT_EQ(table.LookupText(5), "a=b");
  // Id 1 is absent from the file, and after loading it gives an empty text instead of falling back
  // to English.
  EXPECT_EQ(table.LookupText(1), "");  // the file replaces the English texts
  EXPECT_EQ(CountFiles(dir.path()), 1u) << "a temporary file was left behind";
}

TEST(LanguageFileTest, StoresTheThreeRecordsInOrderAndKeepsOtherRecords) {
  TempDir dir;
  const std::string path = dir.Join("mine.lng");
  {
    TDataFile data(path);
    data.WriteStrings(kLanguageSection, kLanguageListKey, {"1=old"});
    data.WriteString("Notes", "Keep", "kept");
  }
  // A mode other than the default is set before saving, and the save must keep it on the replaced
  // file.
  std::filesystem::permissions(path, std::filesystem::perms(0640));
  ASSERT_TRUE(WriteLanguageFile(path, {"name", "title", {"1=new"}}));

  TDataFile data(path, TDataFile::Access::kReadOnly);
  std::vector<std::string> keys;
  for (const auto& record : data.ListRecords())
    keys.push_back(record.header.section + "/" + record.header.key);
  // The untouched Notes record stays first, followed by the name, title and list records; the old
  // LangList is replaced, not duplicated.
  EXPECT_EQ(keys, (std::vector<std::string>{"Notes/Keep", "Language/TranslatorName", "Language/edLangTitle",
                                            "Language/LangList"}));
  EXPECT_EQ(data.ReadString("Notes", "Keep", ""), "kept");
  std::vector<std::string> lines;
  data.ReadStrings(kLanguageSection, kLanguageListKey, lines);
  EXPECT_EQ(lines, std::vector<std::string>{"1=new"});
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
}

TEST(LanguageFileTest, LineBreaksAndZerosInsideALineBecomeBlanks) {
  TempDir dir;
  const std::string path = dir.Join("x.lng");
  // "\r\n" becomes two blanks, one for each character, as the expected "c  d" shows; the length
  // argument is needed so that the string keeps its embedded zero.
  ASSERT_TRUE(WriteLanguageFile(path, {"", "", {"1=a\nb", "2=c\r\nd", std::string("3=e\0f", 5), "4=g"}}));
  LanguageFile read;
  ASSERT_TRUE(ReadLanguageFile(path, read));
  EXPECT_EQ(read.lines, (std::vector<std::string>{"1=a b", "2=c  d", "3=e f", "4=g"}));
}

TEST(LanguageFileTest, AFileWithoutRecordsGivesEmptyValues) {
  TempDir dir;
  const std::string path = dir.WriteFile("empty.lng", "");
  // Stale values prove that reading resets every field, even when the file holds no records at
  // all.
  LanguageFile read{"stale", "stale", {"1=stale"}};
  ASSERT_TRUE(ReadLanguageFile(path, read));
  EXPECT_EQ(read.translator_name, "");
  EXPECT_EQ(read.title, "");
  EXPECT_TRUE(read.lines.empty());
}

TEST(LanguageFileTest, ADamagedOrMissingFileLeavesTheTableAsItWas) {
  TempDir dir;
  std::string valid_then_damaged;
  {
    const std::string path = dir.Join("half.lng");
    TDataFile(path).WriteWideString(kLanguageSection, kTranslatorNameKey, "someone");
    // A valid record followed by garbage: the damage comes after readable data, and the whole file
    // must still be refused.
    valid_then_damaged = ReadFileBytes(path) + kGarbage;
  }
  const std::pair<const char*, std::string> files[] = {
      {"garbage.lng", kGarbage},
      {"half.lng", valid_then_damaged},
  };
  for (const auto& [name, bytes] : files) {
    const std::string path = dir.WriteFile(name, bytes);
    LanguageTable table;
    // The table starts with a known entry so that a failed load can be seen to leave it alone.
    table.Assign({"27=Los!"});
    const LanguageFileResult result = LoadLanguageFile(path, table);
    EXPECT_FALSE(result) << name;
    EXPECT_EQ(result.error, "Invalid file format.") << name;
    EXPECT_EQ(table.LookupText(27), "Los!") << name;
    // The bytes are compared with what was written, so reading must never rewrite or repair a
    // damaged file.
    EXPECT_EQ(ReadFileBytes(path), bytes) << name << " was changed by reading it";
  }

  LanguageTable table;
  const LanguageFileResult missing = LoadLanguageFile(dir.Join("none.lng"), table);
  EXPECT_FALSE(missing);
  // For a missing file, the error names the path instead of giving the format message.
  EXPECT_NE(missing.error.find("none.lng"), std::string::npos) << missing.error;
  // A fresh LanguageTable holds the English texts; id 230 is one of them, and it is still there
  // after the failed load.
  EXPECT_EQ(table.LookupText(230), "Confirm");
  EXPECT_FALSE(std::filesystem::exists(dir.Join("none.lng"))) << "reading must not create the file";

  // A folder with a language file's name is refused as well, and the table again stays English.
  EXPECT_FALSE(LoadLanguageFile(dir.MakeDir("folder.lng"), table));
  EXPECT_EQ(table.LookupText(230), "Confirm");
}

TEST(LanguageFileTest, AFailedSaveIsReportedAndKeepsTheOldFile) {
  TempDir dir;
  const LanguageFile file{"name", "title", {"1=x"}};

  // The parent folder does not exist, so the write fails and reports some error text.
  const LanguageFileResult no_folder = WriteLanguageFile(dir.Join("missing/x.lng"), file);
  EXPECT_FALSE(no_folder);
  EXPECT_FALSE(no_folder.error.empty());

  const std::string damaged = dir.WriteFile("damaged.lng", kGarbage);
  // Writing over a damaged file fails with the format error instead of replacing it, and its bytes
  // stay as they were.
  const LanguageFileResult over_damaged = WriteLanguageFile(damaged, file);
  EXPECT_FALSE(over_damaged);
  EXPECT_EQ(over_damaged.error, "Invalid file format.");
  EXPECT_EQ(ReadFileBytes(damaged), kGarbage);

  const std::string folder = dir.MakeDir("a-folder.lng");
  EXPECT_FALSE(WriteLanguageFile(folder, file));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // The two entries are damaged.lng and a-folder.lng; any extra entry would be a leftover from a
  // failed save.
  EXPECT_EQ(CountFiles(dir.path()), 2u) << "a temporary file was left behind";
}

TEST(LanguageFileTest, SavingThroughASymlinkReplacesItsTarget) {
  TempDir dir;
  const std::string target = dir.Join("real.lng");
  ASSERT_TRUE(WriteLanguageFile(target, {"", "", {"1=old"}}));
  const std::string link = dir.Join("link.lng");
  std::filesystem::create_symlink(target, link);

  ASSERT_TRUE(WriteLanguageFile(link, {"", "", {"1=new"}}));
  // The link itself stays a link, while the new contents land in the file it points to.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  LanguageFile read;
  ASSERT_TRUE(ReadLanguageFile(target, read));
  EXPECT_EQ(read.lines, std::vector<std::string>{"1=new"});
}

}  // namespace
}  // namespace orvalin
