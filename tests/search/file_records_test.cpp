/*
 * Tests the content limit table and its index lookup, the splitting of mask text, the copying of a
 * file record into a duplicates row, named file records built from files on disk, and
 * LocalTimeCache against direct time conversion.
 */
#include "search/file_records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/date_time.h"
#include "search/local_time_cache.h"
#include "support/temp_dir.h"
#include "tags/media_tags.h"
#include "tags/tag_fixtures.h"

namespace orvalin {
namespace {

TEST(ContentLimits, FollowTheirLabels) {
  const auto table = ContentLimitTable();
  // Index 0 and the default index both mean the whole file, with a byte count of 0.
  ASSERT_EQ(table.size(), 19u);
  EXPECT_EQ(table[0].Label, "MAX (file size)");
  EXPECT_EQ(table[0].Bytes, 0);
  EXPECT_EQ(table[kDefaultContentLimitIndex].Label, "MAX (file size)");
  // A kilobyte is 1024 bytes and a megabyte 1000 kilobytes, for every entry.
  for (const ContentLimitEntry& entry : table.subspan(1)) {
    const std::string label(entry.Label);
    // stol reads the leading number, for example 50 from a "50 MB" label, which gives 50 ×
    // 1'024'000 = 51'200'000.
    const long number = std::stol(label);
    const long unit = label.ends_with(" MB") ? 1'024'000 : 1'024;
    EXPECT_EQ(entry.Bytes, number * unit) << label;
  }
  // This matches the byte count the loop derives for index 17's label.
  EXPECT_EQ(ContentLimitOfIndex(17), 51'200'000);
  // Out-of-range indices give 0, the same as MAX.
  EXPECT_EQ(ContentLimitOfIndex(-1), 0);
  EXPECT_EQ(ContentLimitOfIndex(19), 0);
}

TEST(FileMasks, SplitAtEverySemicolonKeepingBlanks) {
  EXPECT_EQ(SplitFileMasks("*.*"), std::vector<std::string>{"*.*"});
  EXPECT_EQ(SplitFileMasks("*.jpg; *.png"), (std::vector<std::string>{"*.jpg", " *.png"}));
  // Empty pieces are kept, including a trailing one.
  EXPECT_EQ(SplitFileMasks("a;;b;"), (std::vector<std::string>{"a", "", "b", ""}));
}

TEST(Records, DuplicateRowCopiesTheShownValues) {
  TSearchFilesData file;
  file.Number = 7;
  file.FullPath = "/data/music/song.mp3";
  // This size needs more than 32 bits.
  file.Size = 5'000'000'000;
  file.Attributes = kAttributeReadOnly;
  file.WriteTime = 45000.5;
  file.ContentKey = "$ CAFEBABE";
  EXPECT_EQ(file.FileName(), "song.mp3");

  const TDuplicateFilesData row = MakeDuplicateRow(file, 3);
  EXPECT_EQ(row.GroupNumber, 3);
  EXPECT_EQ(row.FullPath, file.FullPath);
  // Shared, not copied: a duplicates row costs no second path.
  EXPECT_EQ(row.FullPath.c_str(), file.FullPath.c_str());
  EXPECT_EQ(row.Size, 5'000'000'000);
  EXPECT_EQ(row.Reserved1, -1);
  // The record is read-only, yet the row's Attributes is 0.
  EXPECT_EQ(row.Attributes, 0u);
  EXPECT_EQ(row.WriteTime, 45000.5);
  EXPECT_EQ(row.ContentKey, "$ CAFEBABE");
}

TEST(NamedFileRecord, IsMadeOnlyForExistingRegularFiles) {
  testing::TempDir dir;
  const std::string path = dir.WriteFile(".hidden.txt", "12345");
  // Mode 0444 makes the file read-only, and the leading dot makes it hidden.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  std::int32_t count = 4;

  const auto record = MakeNamedFileRecord(path, count);
  ASSERT_TRUE(record);
  // The counter is incremented and its new value becomes the record's Number.
  EXPECT_EQ(count, 5);
  EXPECT_EQ(record->Number, 5);
  EXPECT_EQ(record->FullPath, path);
  EXPECT_EQ(record->FileName(), ".hidden.txt");
  EXPECT_EQ(record->Size, 5);
  EXPECT_EQ(record->Reserved1, -1);
  EXPECT_EQ(record->Attributes, kAttributeReadOnly | kAttributeHidden);
  EXPECT_TRUE(record->ContentKey.empty());
  EXPECT_FALSE(record->MediaTags);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The expected time goes through the same conversion from stat's modification time.
  EXPECT_DOUBLE_EQ(record->WriteTime, UnixToLocalDateTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec));

  // A missing path, a folder and a symlink are all refused, and the counter stays at 5.
  EXPECT_FALSE(MakeNamedFileRecord(dir.Join("missing.txt"), count));
  EXPECT_FALSE(MakeNamedFileRecord(dir.path().string(), count));
  ASSERT_EQ(symlink(path.c_str(), dir.Join("link.txt").c_str()), 0);
  EXPECT_FALSE(MakeNamedFileRecord(dir.Join("link.txt"), count));
  EXPECT_EQ(count, 5);
}

TEST(NamedFileRecord, ReadsTheTagsTheExtensionNames) {
  testing::TempDir dir;
  std::int32_t count = 0;
  // The ".ogg" extension selects Ogg tag reading, so ALBUM lands in the kOggAlbum slot.
  const auto record =
      MakeNamedFileRecord(dir.WriteFile("song.ogg", testing::OggFile({"ALBUM=First"})), count);
  ASSERT_TRUE(record && record->MediaTags);
  EXPECT_EQ((*record->MediaTags)[kOggAlbum], "First");
}

TEST(LocalTimeCache, AgreesWithTheDirectConversion) {
  // A zone with summer time, given as a rule so that no zone data is needed.
  const char* old_tz = getenv("TZ");
  // Copied because a later setenv may overwrite the string that getenv returned.
  const std::string saved = old_tz ? old_tz : "";
  // A POSIX rule string with summer time, so no zone database is needed.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  LocalTimeCache cache;
  // Around both 2024 European and US transitions, and far from them.
  for (std::int64_t t : {0LL, 1'711'846'800LL - 1, 1'711'846'800LL, 1'711'846'800LL + 3599, 1'730'595'600LL,
                         1'730'595'600LL + 7200, 1'700'000'000LL, -86'401LL}) {
    // Offsets of up to 900 seconds past each time check nearby conversions as well.
    for (std::int64_t step : {0, 1, 899, 900}) {
      EXPECT_DOUBLE_EQ(cache.ToLocal(t + step, 123'456'789), UnixToLocalDateTime(t + step, 123'456'789)) << t;
    }
  }
  // Restores the caller's zone, and tzset applies it, so later tests are unaffected.
  if (old_tz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace orvalin
