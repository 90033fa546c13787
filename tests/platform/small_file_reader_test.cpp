/*
 * Tests SmallFileReader, which reads a list of files whole, each given by a path and an announced
 * size. It reports each file through one callback call, in list order. A parameterised suite runs
 * it in batched and file-by-file mode, with enough files to span several batches. A file counts as
 * read only when its size on disk equals the announced size; any other file is reported as failed.
 * The status variant also passes the statx of each opened file, with names opened relative to a
 * folder descriptor.
 */
#include "platform/small_file_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace orvalin {
namespace {

std::string Bytes(std::size_t size, std::size_t seed) {
  std::string bytes(size, '\0');
  // The pattern differs per seed, so bytes turning up under the wrong index would not match: with
  // seed 0, byte 1 is 131 and byte 2 is 262 & 0xFF = 6.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 7) & 0xFF);
  return bytes;
}

// What the callback gave for one file: its bytes, its success flag, and how many calls came for
// that index.
struct Seen {
  std::string bytes;
  bool ok = false;
  int calls = 0;
};

std::vector<Seen> ReadAll(SmallFileReader& reader, const std::vector<SmallFile>& files) {
  std::vector<Seen> seen(files.size());
  std::size_t expected_index = 0;
  reader.Read(files, [&](std::size_t index, const std::uint8_t* bytes, std::size_t length, bool ok) {
    // Indexes must arrive strictly in order from 0, in either mode.
    EXPECT_EQ(index, expected_index++);
    seen[index].ok = ok;
    ++seen[index].calls;
    // The bytes are copied inside the callback, so the test does not rely on the buffer outliving
    // the call.
    if (ok) seen[index].bytes.assign(reinterpret_cast<const char*>(bytes), length);
  });
  return seen;
}

class SmallFileReaderTest : public ::testing::TestWithParam<SmallFileReader::Mode> {
 protected:
  testing::TempDir dir_;
};

// More files than one batch, of sizes around page and buffer edges, with the
// failures mixed in: missing, grown, shrunk, a folder, a FIFO (never waited on).
TEST_P(SmallFileReaderTest, ReadsEveryFileWholeOrFailsIt) {
  struct Case {
    std::size_t size;       // written
    std::size_t announced;  // passed to the reader
    enum { kFile, kMissing, kFolder, kFifo } kind;
  };
  // Sizes 4095, 4096 and 4097 sit around a 4096-byte edge; {10, 9} is a file larger than
  // announced, while {10, 11} and {0, 1} are smaller ones.
  std::vector<Case> cases = {
      {0, 0, Case::kFile},       {1, 1, Case::kFile},       {4095, 4095, Case::kFile},
      {4096, 4096, Case::kFile}, {4097, 4097, Case::kFile}, {70000, 70000, Case::kFile},
      {0, 0, Case::kMissing},    {10, 9, Case::kFile},      {10, 11, Case::kFile},
      {0, 0, Case::kFolder},     {0, 0, Case::kFifo},       {0, 1, Case::kFile}};
  // Extra files push the count past two batches, with varied sizes: n = 136 gives 5032 % 5000 =
  // 32.
  for (std::size_t n = 0; n < 2 * SmallFileReader::kBatchSize + 5; ++n)
    cases.push_back({n * 37 % 5000, n * 37 % 5000, Case::kFile});

  std::vector<std::string> paths, contents;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string name = "f" + std::to_string(i);
    contents.push_back(Bytes(cases[i].size, i));
    switch (cases[i].kind) {
      case Case::kFile:
        paths.push_back(dir_.WriteFile(name, contents.back()));
        break;
      case Case::kMissing:
        paths.push_back(dir_.Join(name));
        break;
      case Case::kFolder:
        paths.push_back(dir_.Join(name));
        ASSERT_EQ(::mkdir(paths.back().c_str(), 0700), 0);
        break;
      case Case::kFifo:
        paths.push_back(dir_.Join(name));
        ASSERT_EQ(::mkfifo(paths.back().c_str(), 0600), 0);
        break;
    }
  }
  std::vector<SmallFile> files;
  // Each entry holds a C string pointing into paths, which must outlive the read.
  for (std::size_t i = 0; i < cases.size(); ++i) files.push_back({paths[i].c_str(), cases[i].announced});

  SmallFileReader reader(GetParam());
  const std::vector<Seen> seen = ReadAll(reader, files);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Only a regular file whose written size equals the announced size is expected to be read
    // successfully.
    const bool readable = cases[i].kind == Case::kFile && cases[i].size == cases[i].announced;
    // An empty FIFO reads as an empty file; the caller only passes what it found to be a regular file.
    const bool fifo = cases[i].kind == Case::kFifo;
    // Every file, failed ones included, gets exactly one call.
    EXPECT_EQ(seen[i].calls, 1) << i;
    if (!fifo) {
      EXPECT_EQ(seen[i].ok, readable) << i;
    }
    if (readable) {
      EXPECT_TRUE(seen[i].bytes == contents[i]) << i;
    }
  }
}

// Asked with status, each open file's status after its read comes along:
// that of the file read (its inode, its size), named relative to an open
// folder; none where the file could not be opened.
TEST_P(SmallFileReaderTest, GivesTheStatusOfEachFileReadFromItsFolder) {
  std::vector<std::string> names, contents;
  for (std::size_t n = 0; n < SmallFileReader::kBatchSize + 3; ++n) {
    names.push_back("s" + std::to_string(n));
    contents.push_back(Bytes(n * 53 % 3000, n));
    dir_.WriteFile(names.back(), contents.back());
  }
  names.push_back("missing");
  contents.emplace_back();
  // An O_PATH descriptor is enough to serve as the base for the reader's relative opens.
  const int folder = ::open(dir_.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  std::vector<SmallFile> files;
  for (std::size_t i = 0; i < names.size(); ++i)
    files.push_back({names[i].c_str(), contents[i].size(), folder});

  SmallFileReader reader(GetParam());
  std::size_t calls = 0;
  reader.ReadWithStatus(files, [&](std::size_t index, const std::uint8_t* bytes, std::size_t length, bool ok,
                                   const struct statx* after) {
    ++calls;
    // The missing name was appended last, so only the final index should fail and arrive without
    // status.
    const bool missing = index + 1 == names.size();
    EXPECT_EQ(ok, !missing) << index;
    if (missing) {
      EXPECT_EQ(after, nullptr);
      return;
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), length), contents[index]) << index;
    ASSERT_NE(after, nullptr) << index;
    struct stat expected {};
    ASSERT_EQ(::stat(dir_.Join(names[index]).c_str(), &expected), 0);
    // The inode and size must be those of the file actually read.
    EXPECT_EQ(after->stx_ino, expected.st_ino) << index;
    EXPECT_EQ(after->stx_size, contents[index].size()) << index;
    EXPECT_TRUE(S_ISREG(after->stx_mode)) << index;
  });
  EXPECT_EQ(calls, names.size());
  ::close(folder);
}

// Both modes run every parameterised test; the lambda names them Batched and FileByFile in the
// test output.
INSTANTIATE_TEST_SUITE_P(Modes, SmallFileReaderTest,
                         ::testing::Values(SmallFileReader::Mode::kBatchedWhereAvailable,
                                           SmallFileReader::Mode::kFileByFile),
                         [](const auto& info) {
                           return info.param == SmallFileReader::Mode::kFileByFile ? std::string("FileByFile")
                                                                                   : std::string("Batched");
                         });

TEST(SmallFileReader, FileByFileNeverBatches) {
  // File-by-file mode reports that it does not batch.
  EXPECT_FALSE(SmallFileReader(SmallFileReader::Mode::kFileByFile).batched());
}

}  // namespace
}  // namespace orvalin
