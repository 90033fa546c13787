/*
 * Tests ReadBlocks and ReadBlocksMappingHugePages, which read a byte range of an open file and
 * hand it to a callback in pieces of at most kReadBlockSize, either copied or from a mapping. Each
 * test writes a file in a temporary directory, reads a range and compares what the callback got
 * with the written bytes. The expected result is kComplete for a full read and kStopped when the
 * stop flag is set. It is kFailed for a bad descriptor, a range past the end or a file shrinking
 * mid-read. Open stores its descriptor in fd_ so TearDown can close it.
 */
#include "hash/block_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/unique_fd.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

class BlockReaderTest : public ::testing::Test {
 protected:
  // Each call rewrites data.bin. It opens read-write because one test calls ftruncate on the
  // descriptor, which needs write access.
  int Open(const std::string& contents) {
    const std::string path = dir_.WriteFile("data.bin", contents);
    fd_ = ::open(path.c_str(), O_RDWR);
    return fd_;
  }
  void TearDown() override {
    // Tests that close the descriptor themselves set fd_ to -1 so it is not closed twice.
    if (fd_ >= 0) ::close(fd_);
  }

  testing::TempDir dir_;
  int fd_ = -1;
};

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  // The product is truncated to a byte. For example, i = 2048 gives (2048 ^ 1) * 31 = 63519,
  // stored as 31.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i ^ (i >> 11)) * 31);
  return bytes;
}

TEST_F(BlockReaderTest, DeliversTheRangeInOrder) {
  const std::string contents = Pattern(3 * kReadBlockSize + 12345);
  const int fd = Open(contents);
  // The ranges are the whole file, all but the first byte, a range crossing a block boundary, a
  // single byte, and lengths just below and at kMappedReadMinimum. The last starts one byte short
  // of 4096.
  const std::pair<std::uint64_t, std::uint64_t> ranges[] = {{0, contents.size()},
                                                            {1, contents.size() - 1},
                                                            {kReadBlockSize - 1, 2 * kReadBlockSize + 7},
                                                            {5, 1},
                                                            {7, kMappedReadMinimum - 1},
                                                            {4095, kMappedReadMinimum}};
  // Both read methods must deliver exactly the same bytes for every range.
  for (const ReadMethod method : {ReadMethod::kMapLongRanges, ReadMethod::kCopy}) {
    for (const auto& [start, count] : ranges) {
      std::string seen;
      EXPECT_EQ(ReadBlocks(
                    fd, start, count, nullptr,
                    [&seen](const std::uint8_t* bytes, std::size_t length) {
                      EXPECT_LE(length, kReadBlockSize);
                      seen.append(reinterpret_cast<const char*>(bytes), length);
                    },
                    method),
                BlockReadResult::kComplete);
      // EXPECT_TRUE on == reports only start and count on failure, instead of printing both
      // multi-block strings.
      EXPECT_TRUE(seen == contents.substr(start, count)) << start << "+" << count;
    }
  }
}

// Byte i holds byte i % 4 of i itself: unlike Pattern, which repeats every
// 512 KiB, a block handed over from the wrong huge page shows.
std::string PositionBytes(std::size_t size) {
  std::string bytes(size, '\0');
  // For example, i = 1025 (0x401) has i % 4 = 1, so it stores 1025 >> 8 = 4.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i >> (8 * (i % 4)));
  return bytes;
}

// Across the copied head before the first 2 MiB boundary, mapping windows and
// the copied tail. Written at once, the file may be cached in 2 MiB folios
// (ext4 on recent kernels) and mapped; written in 4 KiB pieces, it stays in
// small pages and is copied after the first look.
TEST_F(BlockReaderTest, HugePageMappingDeliversTheRangeInOrder) {
  const std::string contents = PositionBytes(7 * kHugePageSize + 12345);
  for (const std::size_t write_size : {contents.size(), std::size_t{4096}}) {
    const std::string path = dir_.WriteFile("data" + std::to_string(write_size) + ".bin", "");
    const UniqueFd file(::open(path.c_str(), O_RDWR));
    const int fd = file.get();
    for (std::size_t at = 0; at < contents.size(); at += write_size) {
      const std::size_t length = std::min(write_size, contents.size() - at);
      ASSERT_EQ(::pwrite(fd, contents.data() + at, length, static_cast<off_t>(at)),
                static_cast<ssize_t>(length));
    }
    struct Case {
      std::uint64_t start, count, window_size;
    };
    // The cases cover: the whole file in the default window and in two-huge-page windows, an
    // unaligned start at 4097 that stops 100 bytes short, an aligned start at one huge page, a
    // start of 5, a start one byte before a huge-page boundary, and 100 bytes inside the first
    // huge page.
    const Case cases[] = {{0, contents.size(), kHugeMapWindowSize},
                          {0, contents.size(), 2 * kHugePageSize},
                          {4097, contents.size() - 4097 - 100, 2 * kHugePageSize},
                          {kHugePageSize, 4 * kHugePageSize, 2 * kHugePageSize},
                          {5, 2 * kHugePageSize, kHugeMapWindowSize},
                          {kHugePageSize - 1, 2 * kHugePageSize + 1, kHugePageSize},
                          {3, 100, kHugePageSize}};
    for (const auto& [start, count, window_size] : cases) {
      std::uint64_t position = start, mismatched_blocks = 0;
      EXPECT_EQ(ReadBlocksMappingHugePages(
                    fd, start, count, nullptr,
                    [&](const std::uint8_t* bytes, std::size_t length) {
                      EXPECT_LE(length, kReadBlockSize);
                      // The bounds test runs before memcmp, so a block that would go past the file
                      // counts as a mismatch instead of being compared out of range.
                      mismatched_blocks += position + length > contents.size() ||
                                           std::memcmp(bytes, contents.data() + position, length) != 0;
                      position += length;
                    },
                    window_size),
                BlockReadResult::kComplete);
      // Reaching start + count shows no bytes were skipped or repeated in total.
      EXPECT_EQ(position, start + count);
      EXPECT_EQ(mismatched_blocks, 0u) << start << "+" << count << " in windows of " << window_size
                                       << ", written in pieces of " << write_size;
    }
  }
}

TEST_F(BlockReaderTest, RangePastTheEndFails) {
  const std::string contents = Pattern(kReadBlockSize + 100);
  const int fd = Open(contents);
  std::uint64_t seen = 0;
  // The range asks for one byte more than the file holds. Every real byte still reaches the
  // callback, as seen == size shows, before the result is kFailed.
  EXPECT_EQ(ReadBlocks(fd, 0, contents.size() + 1, nullptr,
                       [&seen](const std::uint8_t*, std::size_t length) { seen += length; }),
            BlockReadResult::kFailed);
  EXPECT_EQ(seen, contents.size());
  EXPECT_EQ(ReadBlocks(-1, 0, 10, nullptr, [](const std::uint8_t*, std::size_t) {}),
            BlockReadResult::kFailed);
}

TEST_F(BlockReaderTest, StopBetweenBlocks) {
  const int fd = Open(Pattern(3 * kReadBlockSize));
  std::atomic<bool> stop{false};
  int blocks = 0;
  // Stop is set during the first block and checked between blocks, so exactly one block arrives
  // and the result is kStopped.
  EXPECT_EQ(ReadBlocks(fd, 0, 3 * kReadBlockSize, &stop,
                       [&](const std::uint8_t*, std::size_t) {
                         ++blocks;
                         stop = true;
                       }),
            BlockReadResult::kStopped);
  EXPECT_EQ(blocks, 1);
}

TEST_F(BlockReaderTest, RangeAcrossMappingWindows) {
  // Sparse, with written bytes at the start and around the window boundary.
  const std::string path = dir_.WriteFile("sparse.bin", "");
  fd_ = ::open(path.c_str(), O_RDWR);
  // With W = kMapWindowSize and B = kReadBlockSize, the middle covers W - B - 3 up to W + 2B - 3,
  // crossing the window edge and ending 3 bytes before the file end. Unwritten parts are holes and
  // must read as zeros.
  const std::uint64_t size = kMapWindowSize + 2 * kReadBlockSize;
  ASSERT_EQ(::ftruncate(fd_, static_cast<off_t>(size)), 0);
  const std::string head = Pattern(5000), middle = Pattern(3 * kReadBlockSize);
  const std::uint64_t middle_at = kMapWindowSize - kReadBlockSize - 3;
  ASSERT_EQ(::pwrite(fd_, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
  ASSERT_EQ(::pwrite(fd_, middle.data(), middle.size(), static_cast<off_t>(middle_at)),
            static_cast<ssize_t>(middle.size()));
  const auto expected = [&](std::uint64_t position) -> char {
    if (position < head.size()) return head[position];
    if (position >= middle_at && position - middle_at < middle.size()) return middle[position - middle_at];
    return 0;
  };
  // 4097 is not a multiple of the 4096-byte page.
  const std::uint64_t start = 4097;
  std::uint64_t position = start, mismatches = 0;
  EXPECT_EQ(ReadBlocks(
                fd_, start, size - start, nullptr,
                [&](const std::uint8_t* bytes, std::size_t length) {
                  for (std::size_t i = 0; i < length; ++i, ++position)
                    mismatches += static_cast<char>(bytes[i]) != expected(position);
                },
                ReadMethod::kMapLongRanges),
            BlockReadResult::kComplete);
  EXPECT_EQ(position, size);
  EXPECT_EQ(mismatches, 0u);
}

// The file is cut while being read: by whole blocks (mapped bytes fault) and
// by a few bytes inside the last page (mapped bytes read as zeros), at sizes
// around the mapping threshold and a window edge; copies see the end early.
// Huge-page mappings: cut inside the window, at its end, and in the copied tail.
TEST_F(BlockReaderTest, FileShrinkingWhileReadFails) {
  struct Case {
    ReadMethod method;
    std::uint64_t size, cut_to;
  };
  const std::uint64_t blocks = 2 * kReadBlockSize + 100;
  const Case cases[] = {{ReadMethod::kMapLongRanges, blocks, 1},
                        {ReadMethod::kMapLongRanges, blocks, kReadBlockSize},
                        {ReadMethod::kMapLongRanges, blocks, blocks - 50},
                        {ReadMethod::kMapLongRanges, kMappedReadMinimum, kMappedReadMinimum - 1},
                        {ReadMethod::kMapLongRanges, kMapWindowSize + 10, kMapWindowSize},
                        {ReadMethod::kMapHugePages, 3 * kHugePageSize + 100, 1},
                        {ReadMethod::kMapHugePages, 3 * kHugePageSize + 100, 2 * kHugePageSize},
                        {ReadMethod::kMapHugePages, 3 * kHugePageSize + 100, 3 * kHugePageSize + 50},
                        {ReadMethod::kCopy, blocks, 1},
                        {ReadMethod::kCopy, blocks, blocks - 50}};
  for (const auto& [method, size, cut_to] : cases) {
    const int fd = Open(Pattern(size));
    const auto cut_length = cut_to;  // a lambda cannot capture a structured binding in clang 14
    std::uint64_t sum = 0;
    bool cut = false;
    EXPECT_EQ(ReadBlocks(
                  fd, 0, size, nullptr,
                  [&](const std::uint8_t* bytes, std::size_t length) {
                    // Only the first block cuts the file, and cut records that ftruncate succeeded
                    // so the case is known to have shrunk the file.
                    if (!cut) cut = ::ftruncate(fd, static_cast<off_t>(cut_length)) == 0;
                    // A byte every 512 plus the last byte is read, so every page of a mapped block
                    // is touched. A page the cut removed is therefore really accessed.
                    for (std::size_t i = 0; i < length; i += 512) sum += bytes[i];
                    sum += bytes[length - 1];
                  },
                  method),
              BlockReadResult::kFailed)
        << size << " cut to " << cut_to;
    EXPECT_TRUE(cut);
    ::close(fd);
    // Open overwrites fd_ on the next pass, so each descriptor is closed here. fd_ is reset so
    // TearDown does not close it again.
    fd_ = -1;
  }
}

}  // namespace
}  // namespace orvalin
