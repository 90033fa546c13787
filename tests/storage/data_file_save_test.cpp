/*
 * Tests SaveDataFile, which runs a writer callback and then produces the data file at a path.
 * Records the writer makes come first, and old records whose section and key, compared without
 * letter case, match none of them follow in their old order. A damaged old file, a throwing writer
 * or a stop callback that returns true makes the call throw and keeps the old bytes. Symlinks and
 * permissions survive the save. KeysOf reads back the stored order and spelling, and EntriesIn
 * counts folder entries so that any leftover temporary file shows up.
 */
#include "storage/data_file_save.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "storage/atomic_file_write.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::TempDir;

// Opens read-only and lists "section/key" in file order with the stored spelling, so a test can
// see both the order and which of two case variants survived.
std::vector<std::string> KeysOf(const std::string& path) {
  TDataFile file(path, TDataFile::Access::kReadOnly);
  std::vector<std::string> keys;
  for (const auto& record : file.ListRecords())
    keys.push_back(record.header.section + "/" + record.header.key);
  return keys;
}

// Counts every entry in the folder, files and subfolders alike; the tests expect exactly one, the
// target itself.
std::size_t EntriesIn(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class DataFileSaveTest : public ::testing::Test {
 protected:
  // A valid saved file, so only the stop request can keep it from being replaced.
  std::string MakeSaved() {
    SaveDataFile(path_, [](TDataFile& f) { f.WriteInteger("s", "old", 1); });
    return path_;
  }

  TempDir dir_;
  std::string path_ = dir_.Join("project.orvproj");
};

TEST_F(DataFileSaveTest, NewRecordsComeFirstAndOtherRecordsStay) {
  // One record per file, so that concatenating them can make duplicate names.
  const auto record = [&](auto write) {
    const std::string scratch = dir_.Join("scratch");
    fs::remove(scratch);
    {
      // The inner scope ends the TDataFile before its bytes are read back and the scratch file is
      // removed.
      TDataFile file(scratch);
      write(file);
    }
    std::string bytes = ReadFileBytes(scratch);
    fs::remove(scratch);
    return bytes;
  };
  dir_.WriteFile("project.orvproj",
                 record([](TDataFile& f) { f.WriteInteger("fMain", "Mine", 1); }) + record([](TDataFile& f) {
                   f.WriteString("fBatchRename", "Template", "x");
                 }) + record([](TDataFile& f) { f.WriteInteger("FMAIN", "other", 2); }) +
                     record([](TDataFile& f) { f.WriteInteger("fmain", "OTHER", 3); }));
  // The old file holds fMain/Mine, fBatchRename/Template, FMAIN/other and fmain/OTHER. Expected
  // result: the writer's two records in its own spelling, then the old records that match neither.
  // fMain/Mine is dropped as a case-insensitive match of fmain/MINE. Of FMAIN/other and
  // fmain/OTHER, which differ only in case, just the first stays.
  SaveDataFile(path_, [](TDataFile& file) {
    file.WriteInteger("fmain", "MINE", 10);
    file.WriteBool("fMain", "New", true);
  });
  EXPECT_EQ(KeysOf(path_),
            (std::vector<std::string>{"fmain/MINE", "fMain/New", "fBatchRename/Template", "FMAIN/other"}));
  TDataFile file(path_);
  EXPECT_EQ(file.ReadInteger("fMain", "Mine", 0), 10);
  EXPECT_EQ(file.ReadString("fBatchRename", "Template", ""), "x");
  EXPECT_EQ(file.ReadInteger("fMain", "other", 0), 2);
  // Only the target is left, so neither the scratch file nor any temporary file from the save
  // remains.
  EXPECT_EQ(EntriesIn(dir_.path()), 1u);
}

TEST_F(DataFileSaveTest, FailuresLeaveTheOldFileAndNoLeftovers) {
  struct Case {
    const char* what;
    std::string old_bytes;
    std::function<void(TDataFile&)> write;
    bool stop_requested = false;
  };
  const auto write_one = [](TDataFile& f) { f.WriteInteger("s", "k", 1); };
  // Cases: 90 bytes that do not form a valid record, a writer that throws after writing, and a
  // complete write followed by a stop request.
  const Case cases[] = {
      {"damaged old file", std::string(90, '\x12'), write_one},
      {"writer throws", "",
       [](TDataFile& f) {
         f.WriteInteger("s", "k", 1);
         throw std::runtime_error("stop");
       }},
      {"stop requested once written", ReadFileBytes(MakeSaved()), write_one, true},
  };
  for (const Case& c : cases) {
    // Each case starts from its own old bytes; the throwing-writer case starts from an empty file.
    dir_.WriteFile("project.orvproj", c.old_bytes);
    // The third argument is asked whether to stop; in the last case it returns true, and the save
    // must still throw and keep the old file.
    EXPECT_ANY_THROW(SaveDataFile(path_, c.write, [&c] { return c.stop_requested; })) << c.what;
    EXPECT_EQ(ReadFileBytes(path_), c.old_bytes) << c.what;
    EXPECT_EQ(EntriesIn(dir_.path()), 1u) << c.what;
  }
}

// The parent path is a regular file, so the save cannot create anything beside the target; it must
// throw FileWriteError naming the full path and leave that file as it was.
TEST_F(DataFileSaveTest, UnwritableFolderIsAnError) {
  // A file where the folder should be fails for every user, root included.
  const std::string path = dir_.WriteFile("not-a-folder", "x") + "/options.ini";
  try {
    SaveDataFile(path, [](TDataFile& f) { f.WriteInteger("s", "k", 1); });
    ADD_FAILURE() << "saved";
  } catch (const FileWriteError& error) {
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos);
  }
  EXPECT_EQ(ReadFileBytes(dir_.Join("not-a-folder")), "x");
}

// path_ is a symlink to a data file that only its owner may read and write. After the save the
// link must still be a link, the target must keep its mode, and the new record must be in the
// target.
TEST_F(DataFileSaveTest, KeepsPermissionsAndWritesThroughLinks) {
  const std::string real = dir_.Join("real.orvproj");
  { TDataFile file(real); }
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(real, path_);
  SaveDataFile(path_, [](TDataFile& f) { f.WriteInteger("s", "k", 5); });
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  TDataFile file(real);
  EXPECT_EQ(file.ReadInteger("s", "k", 0), 5);
}

}  // namespace
}  // namespace orvalin
