/*
 * Tests TDataFile, a store of records. Each record is a fixed-size header holding a signature, a
 * section name, a key name and a body size at the offsets in data_file_format, followed by the
 * body. Header and body are each scrambled by ScrambleRun. Lookups ignore letter case, a rewrite
 * moves a record to the end, and any damaged record makes reads and writes throw DataFileError
 * without changing the bytes. A TDataFile opens either a path or a DataFileStorage. RawRecord and
 * FirstBody build and read raw bytes without going through TDataFile, and FullDiskStorage cuts
 * writes short.
 */
#include "storage/data_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>

#include "storage/data_file_format.h"
#include "support/temp_dir.h"
#include "text/little_endian.h"

namespace orvalin {
namespace {

namespace fmt = data_file_format;
using testing::ReadFileBytes;
using testing::TempDir;

// A record as raw file bytes, with every field under the test's control.
std::string RawRecord(std::string_view section, std::string_view key, std::string body,
                      std::uint32_t signature = fmt::kSignature,
                      std::optional<std::int32_t> declared_size = std::nullopt) {
  // The zero fill ends each name shorter than its field with a zero byte; replace copies the names
  // in without one.
  std::string header(fmt::kHeaderSize, '\0');
  std::string field;
  PutU32(field, signature);
  header.replace(fmt::kSignatureOffset, 4, field);
  header.replace(fmt::kSectionOffset, section.size(), section);
  header.replace(fmt::kKeyOffset, key.size(), key);
  field.clear();
  // With declared_size a test can store a size that disagrees with the real body, which is how the
  // damaged cases are built.
  PutI32(field, declared_size.value_or(static_cast<std::int32_t>(body.size())));
  header.replace(fmt::kBodySizeOffset, 4, field);
  // Header and body are scrambled as two separate runs, so each keeps its own first byte clear.
  fmt::ScrambleRun(header.data(), header.size());
  fmt::ScrambleRun(body.data(), body.size());
  return header + body;
}

// The unscrambled body of the first record of a raw file.
std::string FirstBody(std::string bytes) {
  // The size is read from an unscrambled copy of the header. That many bytes after the header are
  // then unscrambled as one run; ScrambleRun applied again undoes itself.
  const std::int32_t size = [&] {
    std::string header = bytes.substr(0, fmt::kHeaderSize);
    fmt::ScrambleRun(header.data(), header.size());
    return GetI32(header, fmt::kBodySizeOffset);
  }();
  std::string body = bytes.substr(fmt::kHeaderSize, static_cast<std::size_t>(size));
  fmt::ScrambleRun(body.data(), body.size());
  return body;
}

class DataFileTest : public ::testing::Test {
 protected:
  std::string Bytes() const { return ReadFileBytes(path_); }
  TempDir dir_;
  std::string path_ = dir_.Join("options.ini");
};

// Opening a missing path read-write creates it at zero bytes. For a missing record every reader
// returns its default, ReadStrings empties the list, and ReadBuffer and ReadStream return -1 and
// leave their output alone.
TEST_F(DataFileTest, NewFileIsCreatedEmptyAndGivesDefaults) {
  TDataFile file(path_);
  EXPECT_TRUE(std::filesystem::exists(path_));
  EXPECT_EQ(file.ReadInteger("fMain", "a", 7), 7);
  EXPECT_EQ(file.ReadFloat("fMain", "a", 2.5), 2.5);
  EXPECT_TRUE(file.ReadBool("fMain", "a", true));
  EXPECT_EQ(file.ReadString("fMain", "a", "x"), "x");
  EXPECT_EQ(file.ReadWideString("fMain", "a", "y"), "y");
  std::vector<std::string> list{"stale"};
  file.ReadStrings("fMain", "a", list);
  EXPECT_TRUE(list.empty());
  char buffer[4];
  EXPECT_EQ(file.ReadBuffer("fMain", "a", buffer, sizeof buffer), -1);
  std::string stream = "untouched";
  EXPECT_EQ(file.ReadStream("fMain", "a", stream), -1);
  EXPECT_EQ(stream, "untouched");
  EXPECT_EQ(std::filesystem::file_size(path_), 0u);
}

TEST_F(DataFileTest, StoredBytesFollowTheLayout) {
  {
    TDataFile file(path_);
    file.WriteBool("fMain", "Maximized", true);
  }
  const std::string bytes = Bytes();
  // A bool body is one byte, so the file is one header plus 1 byte. Byte 80 is that body's first
  // byte, which puts the header at 80 bytes.
  ASSERT_EQ(bytes.size(), fmt::kHeaderSize + 1);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x12);  // low byte of 274, never scrambled
  // ScrambleRun leaves a run's first byte as it is and XORs the second with the key's first byte.
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x01 ^ static_cast<unsigned char>(fmt::kScrambleKey[0]));
  EXPECT_EQ(bytes[80], '\1');  // a body's first byte is clear too
  std::string header = bytes.substr(0, fmt::kHeaderSize);
  fmt::ScrambleRun(header.data(), header.size());
  // Names are stored with a zero byte after them inside their fields.
  EXPECT_EQ(header.substr(fmt::kSectionOffset, 6), std::string("fMain\0", 6));
  EXPECT_EQ(header.substr(fmt::kKeyOffset, 10), std::string("Maximized\0", 10));
  EXPECT_EQ(GetI32(header, fmt::kBodySizeOffset), 1);
}

// An empty String body is its terminating zero, and an empty WideString is a 4-byte count of 0.
// WriteStrings starts with the FF FE mark and ends each line with CR LF in UTF-16LE, and writes
// only the mark when there are no lines. "é" becomes a count of 2 followed by E9 00, so the count
// is in bytes, not characters.
TEST_F(DataFileTest, EmptyValuesHaveTheirFixedBodies) {
  struct Case {
    const char* kind;
    std::function<void(TDataFile&)> write;
    std::string body;
  };
  const Case cases[] = {
      {"String", [](TDataFile& f) { f.WriteString("s", "k", ""); }, std::string(1, '\0')},
      {"WideString", [](TDataFile& f) { f.WriteWideString("s", "k", ""); }, std::string(4, '\0')},
      {"Strings", [](TDataFile& f) { f.WriteStrings("s", "k", {}); }, "\xFF\xFE"},
      {"Strings", [](TDataFile& f) { f.WriteStrings("s", "k", {"a"}); },
       std::string("\xFF\xFE"
                   "a\0\r\0\n\0",
                   8)},
      {"WideString", [](TDataFile& f) { f.WriteWideString("s", "k", "\xC3\xA9"); },
       std::string("\2\0\0\0\xE9\0", 6)},
  };
  for (const Case& c : cases) {
    // The file is removed before each case so that the checked record is the first and only one.
    std::filesystem::remove(path_);
    {
      TDataFile file(path_);
      c.write(file);
    }
    EXPECT_EQ(FirstBody(Bytes()), c.body) << c.kind;
  }
}

// Covers the edges of each kind: the lowest int32, a float that must come back exactly, non-ASCII
// text including a four-byte UTF-8 character sent through the wide form, an empty line in a list,
// and a buffer holding zero bytes.
TEST_F(DataFileTest, EveryKindRoundTrips) {
  const std::vector<std::string> lines{"first", "", "zweite Zeile \xC3\xBC", "emoji \xF0\x9F\x98\x80"};
  const std::string buffer("\0\1\2\xFF binary", 11);
  {
    TDataFile file(path_);
    file.WriteInteger("s", "int", std::numeric_limits<std::int32_t>::min());
    file.WriteFloat("s", "float", 45678.123456789);
    file.WriteBool("s", "bool", false);
    file.WriteString("s", "string", "c:\\dir\\x");
    file.WriteWideString("s", "wide", "/home/\xD0\xBF\xD1\x80\xD0\xB8/\xF0\x9F\x98\x80");
    file.WriteStrings("s", "list", lines);
    file.WriteBuffer("s", "buffer", buffer);
    // Each write above completed in full, so no write failure is recorded.
    EXPECT_FALSE(file.WriteFailed());
  }
  TDataFile file(path_);
  EXPECT_EQ(file.ReadInteger("s", "int", 0), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(file.ReadFloat("s", "float", 0), 45678.123456789);
  EXPECT_FALSE(file.ReadBool("s", "bool", true));
  EXPECT_EQ(file.ReadString("s", "string", ""), "c:\\dir\\x");
  EXPECT_EQ(file.ReadWideString("s", "wide", ""), "/home/\xD0\xBF\xD1\x80\xD0\xB8/\xF0\x9F\x98\x80");
  std::vector<std::string> read_lines;
  file.ReadStrings("s", "list", read_lines);
  EXPECT_EQ(read_lines, lines);
  std::string stream;
  EXPECT_EQ(file.ReadStream("s", "buffer", stream), static_cast<std::int64_t>(buffer.size()));
  EXPECT_EQ(stream, buffer);
  char small[3];
  // ReadBuffer copies at most the caller's size and returns the number of bytes copied, here 3 of
  // 11.
  EXPECT_EQ(file.ReadBuffer("s", "buffer", small, sizeof small), 3);  // never past the caller's buffer
  EXPECT_EQ(std::string(small, 3), buffer.substr(0, 3));
}

// The second write of "before" removes the first record and appends a new one, so the large record
// becomes the first and its body starts right after one header. Comparing it with one ScrambleRun
// over the whole body shows that the body is scrambled as a single run.
TEST_F(DataFileTest, LargeBodiesAreOneScrambledRun) {
  std::string body(3 * 1024 * 1024 + 7, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 + i / 251);
  {
    TDataFile file(path_);
    file.WriteInteger("s", "before", 1);
    file.WriteStream("vstData1", "vstFilesSearched", body);
    file.WriteInteger("s", "before", 2);  // shifts the large record down
  }
  std::string expected = body;
  fmt::ScrambleRun(expected.data(), expected.size());
  EXPECT_EQ(Bytes().substr(fmt::kHeaderSize, body.size()), expected);
  TDataFile file(path_);
  std::string stream;
  file.ReadStream("vstData1", "vstFilesSearched", stream);
  EXPECT_EQ(stream, body);
  EXPECT_EQ(file.ReadInteger("s", "before", 0), 2);
}

// Rewriting A with a body of the same size drops the old record and appends the new one, so the
// file size stays the same and the order becomes B, A.
TEST_F(DataFileTest, RewritingReplacesTheRecordAndMovesItToTheEnd) {
  TDataFile file(path_);
  file.WriteInteger("fMain", "A", 1);
  file.WriteInteger("fMain", "B", 2);
  const auto size = std::filesystem::file_size(path_);
  file.WriteInteger("fMain", "A", 3);
  EXPECT_EQ(std::filesystem::file_size(path_), size);
  const auto records = file.ListRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].header.key, "B");
  EXPECT_EQ(records[1].header.key, "A");
  EXPECT_EQ(file.ReadInteger("fMain", "A", 0), 3);
}

// Any spelling finds the record, and a rewrite stores the spelling of the latest write.
TEST_F(DataFileTest, NamesIgnoreLetterCaseAndKeepTheLastSpelling) {
  TDataFile file(path_);
  file.WriteString("fMain", "Theme", "Dream");
  EXPECT_EQ(file.ReadString("FMAIN", "THEME", ""), "Dream");
  file.WriteString("FMAIN", "THEME", "Default");
  const auto records = file.ListRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].header.section, "FMAIN");
  EXPECT_EQ(records[0].header.key, "THEME");
  EXPECT_EQ(file.ReadString("fMain", "Theme", ""), "Default");
}

// "$test" as the key matches the first record of the section, with the section compared without
// case, but "$test" itself is recognised only in lower case.
TEST_F(DataFileTest, TestKeyFindsTheFirstRecordOfTheSection) {
  TDataFile file(path_);
  file.WriteInteger("other", "x", 1);
  file.WriteInteger("fMain", "second", 2);
  file.WriteInteger("fMain", "third", 3);
  DataFileHeader header;
  ASSERT_TRUE(file.FindRecord("fmain", "$test", header));
  EXPECT_EQ(header.key, "second");
  EXPECT_FALSE(file.FindRecord("fMain", "$TEST", header));  // the wildcard is compared with case
  EXPECT_FALSE(file.FindRecord("nothing", "$test", header));
}

// A body too short for the requested kind gives the default: a 1-byte bool body for an integer,
// and a 4-byte integer body for a float. ReadBool only looks at the first byte, and 5 counts as
// true. An empty body read as a string gives "" rather than the default.
TEST_F(DataFileTest, ShortBodiesGiveTheDefault) {
  TDataFile file(path_);
  file.WriteBool("s", "flag", true);
  file.WriteInteger("s", "int", 5);
  EXPECT_EQ(file.ReadInteger("s", "flag", -9), -9);
  EXPECT_EQ(file.ReadFloat("s", "int", 1.5), 1.5);
  EXPECT_TRUE(file.ReadBool("s", "int", false));  // first byte 5
  file.WriteBuffer("s", "empty", "");
  EXPECT_EQ(file.ReadString("s", "empty", "x"), "");
}

// The raw file holds s/a, s/b and S/A, so "s","a" matches two records. Only the first goes, which
// leaves two headers plus the bodies "22" and "333", 5 bytes in all. Deleting a missing key
// changes nothing.
TEST_F(DataFileTest, DeleteRemovesOnlyTheFirstMatch) {
  dir_.WriteFile("options.ini",
                 RawRecord("s", "a", "1") + RawRecord("s", "b", "22") + RawRecord("S", "A", "333"));
  TDataFile file(path_);
  file.DeleteRecord("s", "a");
  auto records = file.ListRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(file.ReadBody(records[0]), "22");
  EXPECT_EQ(file.ReadBody(records[1]), "333");
  file.DeleteRecord("s", "missing");
  EXPECT_EQ(file.ListRecords().size(), 2u);
  EXPECT_EQ(std::filesystem::file_size(path_), 2 * fmt::kHeaderSize + 5);
}

// Lists may start with a UTF-16BE, UTF-8 or UTF-16LE mark or with none, and CR, LF and CR LF all
// end a line. A final line end adds no empty line, a zero character ends the list, an odd trailing
// byte in UTF-16 is dropped, and an empty body gives no lines.
TEST_F(DataFileTest, StringListsReadEveryEncodingAndLineEnd) {
  struct Case {
    std::string body;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {std::string("\xFE\xFF\0a\0\r\0\n\0b", 10), {"a", "b"}},
      {"\xEF\xBB\xBF"
       "a\rb\nc\r\n",
       {"a", "b", "c"}},
      {"plain\n\nlast", {"plain", "", "last"}},
      {std::string("a\r\nb\0c\n", 7), {"a", "b"}},
      {std::string("\xFF\xFE"
                   "a\0\0\0b\0",
                   8),
       {"a"}},
      {"\xFF\xFE"
       "a",
       {}},  // odd byte dropped
      {"", {}},
  };
  for (const Case& c : cases) {
    dir_.WriteFile("options.ini", RawRecord("s", "k", c.body));
    TDataFile file(path_);
    std::vector<std::string> lines;
    file.ReadStrings("s", "k", lines);
    EXPECT_EQ(lines, c.lines) << c.body;
  }
}

// The cases are a wrong signature, a good record followed by one with signature 0, a negative
// size, a size past the end of the file, a huge size, and a header-sized run of filler bytes.
// Looking up a missing key walks every record, so the damage is found; the write must throw before
// it changes any byte.
TEST_F(DataFileTest, DamagedFilesFailWithInvalidFileFormat) {
  const std::string good = RawRecord("s", "k", "body");
  const std::string cases[] = {
      RawRecord("s", "k", "body", 275),
      good + RawRecord("s", "other", "x", 0),
      RawRecord("t", "k", "body", fmt::kSignature, -4),  // negative size
      RawRecord("t", "k", "body", fmt::kSignature, 5),   // runs past the end
      RawRecord("t", "k", "body", fmt::kSignature, 0x7FFFFFFF),
      std::string(fmt::kHeaderSize, '\x12'),
  };
  for (const std::string& bytes : cases) {
    dir_.WriteFile("options.ini", bytes);
    TDataFile file(path_);
    try {
      file.ReadInteger("s", "missing", 0);
      ADD_FAILURE() << "no error";
    } catch (const DataFileError& error) {
      EXPECT_STREQ(error.what(), "Invalid file format.");
    }
    EXPECT_THROW(file.WriteInteger("s", "new", 1), DataFileError);
    EXPECT_EQ(Bytes(), bytes);  // a failed write changes nothing
  }
}

// s/k lies before the damaged record and can be read. Rewriting it would drop that record and
// append a new one, so the write is refused and the file keeps its bytes.
TEST_F(DataFileTest, RecordBeforeDamageReadsButIsNeverLostByARewrite) {
  const std::string bytes = RawRecord("s", "k", std::string("ok\0", 3)) + RawRecord("s", "x", "y", 1);
  dir_.WriteFile("options.ini", bytes);
  TDataFile file(path_);
  EXPECT_EQ(file.ReadString("s", "k", ""), "ok");
  EXPECT_THROW(file.WriteString("s", "k", "new"), DataFileError);
  EXPECT_EQ(Bytes(), bytes);
}

// A wide body is a 4-byte count followed by that many bytes. A count beyond the body, a body
// shorter than the count itself, and a negative count all throw. An odd count of 3 gives 3 / 2 = 1
// character.
TEST_F(DataFileTest, WideStringCountMustFitItsBody) {
  std::string count_beyond;
  PutI32(count_beyond, 100);
  count_beyond += "a\0";
  std::string negative;
  PutI32(negative, -2);
  std::string odd;
  PutI32(odd, 3);
  odd += std::string("a\0b\0", 4);
  dir_.WriteFile("options.ini", RawRecord("s", "beyond", count_beyond) + RawRecord("s", "short", "ab") +
                                    RawRecord("s", "negative", negative) + RawRecord("s", "odd", odd));
  TDataFile file(path_);
  EXPECT_THROW(file.ReadWideString("s", "beyond", ""), DataFileError);
  EXPECT_THROW(file.ReadWideString("s", "short", ""), DataFileError);
  EXPECT_THROW(file.ReadWideString("s", "negative", ""), DataFileError);
  EXPECT_EQ(file.ReadWideString("s", "odd", ""), "a");  // count / 2 characters
}

// A tail of 30 bytes is shorter than a header, so it is treated as an unfinished write and not as
// damage. The next record is written where that tail began: 2 headers plus body "1" (1 byte) plus
// "2" and its zero (2 bytes).
TEST_F(DataFileTest, TornTailIsIgnoredAndOverwrittenByTheNextWrite) {
  dir_.WriteFile("options.ini", RawRecord("s", "a", "1") + std::string(30, '\x12'));
  TDataFile file(path_);
  EXPECT_EQ(file.ReadString("s", "a", ""), "1");
  file.WriteString("s", "b", "2");
  EXPECT_EQ(std::filesystem::file_size(path_), 2 * fmt::kHeaderSize + 3);
  EXPECT_EQ(file.ReadString("s", "b", ""), "2");
}

// A 36-byte name fills its field with no zero after it and still reads back; one byte more throws
// invalid_argument.
TEST_F(DataFileTest, NamesOfThirtySixBytesFillTheField) {
  const std::string name(36, 'n');
  TDataFile file(path_);
  file.WriteInteger(name, name, 4);
  EXPECT_EQ(file.ReadInteger(name, name, 0), 4);
  EXPECT_EQ(file.ListRecords().at(0).header.key, name);
  EXPECT_THROW(file.WriteInteger(name + "x", "k", 1), std::invalid_argument);
}

// The error for a missing folder names the file. A read-only open of a missing file throws and
// does not create it.
TEST_F(DataFileTest, OpenFailuresNameTheFile) {
  const std::string missing_folder = dir_.Join("no/such/options.ini");
  try {
    TDataFile file(missing_folder);
    ADD_FAILURE() << "opened";
  } catch (const DataFileError& error) {
    EXPECT_NE(std::string(error.what()).find(missing_folder), std::string::npos);
  }
  EXPECT_THROW(TDataFile(path_, TDataFile::Access::kReadOnly), DataFileError);
  EXPECT_FALSE(std::filesystem::exists(path_));
}

// Storage whose writes stop after `budget` bytes, as a full disk does.
class FullDiskStorage final : public DataFileStorage {
 public:
  // memory_ keeps writing into bytes_, which is declared first and so is built before memory_.
  explicit FullDiskStorage(std::size_t budget) : memory_(bytes_), budget_(budget) {}
  std::int64_t Size() override { return memory_.Size(); }
  std::size_t ReadAt(std::int64_t offset, char* out, std::size_t count) override {
    return memory_.ReadAt(offset, out, count);
  }
  std::size_t WriteAt(std::int64_t offset, const char* data, std::size_t count) override {
    // Takes at most the remaining budget and returns fewer bytes than asked, the short write that
    // TDataFile has to report.
    const std::size_t done = std::min(count, budget_);
    budget_ -= done;
    return memory_.WriteAt(offset, data, done);
  }
  bool Truncate(std::int64_t size) override { return memory_.Truncate(size); }
  // A fixed message, so the test can check that WriteError passes the storage's error through.
  std::string LastError() const override { return "No space left on device"; }

 private:
  std::string bytes_;
  MemoryStorage memory_;
  std::size_t budget_;
};

TEST(DataFileWriteErrors, ShortWritesAreReported) {
  // A budget of 0 stops the header at its first byte, 50 stops it partway, and 83 leaves the
  // 4-byte body one byte short; 1000 fits the whole record.
  for (std::size_t budget : {0u, 50u, 83u}) {
    TDataFile file(std::make_unique<FullDiskStorage>(budget));
    EXPECT_NE(file.WriteBuffer("s", "k", "body"), 4);  // the header's count, or a short body
    EXPECT_TRUE(file.WriteFailed()) << budget;
    EXPECT_EQ(file.WriteError(), "No space left on device");
  }
  TDataFile roomy(std::make_unique<FullDiskStorage>(1000));
  EXPECT_EQ(roomy.WriteBuffer("s", "k", "body"), 4);
  EXPECT_FALSE(roomy.WriteFailed());
}

// A folder is refused in both access modes, and so is /dev/null, a device rather than a regular
// file.
TEST(DataFileOpen, OnlyRegularFilesAreOpened) {
  TempDir dir;
  const std::string folder = dir.MakeDir("folder.ini");
  EXPECT_THROW(TDataFile{folder}, DataFileError);
  EXPECT_THROW(TDataFile(folder, TDataFile::Access::kReadOnly), DataFileError);
  EXPECT_THROW(TDataFile{"/dev/null"}, DataFileError);
}

TEST(DataFileMemory, WorksOnAByteString) {
  std::string bytes;
  {
    TDataFile file(std::make_unique<MemoryStorage>(bytes));
    file.WriteWideString("fMain", "VEC1", "/tmp/");
  }
  // A header, a 4-byte count, and "/tmp/" as 5 UTF-16 units of 2 bytes each.
  EXPECT_EQ(bytes.size(), fmt::kHeaderSize + 4 + 10);
  TDataFile file(std::make_unique<MemoryStorage>(bytes));
  // The read sees the bytes the first MemoryStorage wrote into the same string, and finds the
  // record without regard to case.
  EXPECT_EQ(file.ReadWideString("FMAIN", "vec1", ""), "/tmp/");
}

}  // namespace
}  // namespace orvalin
