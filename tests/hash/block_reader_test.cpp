#include "hash/block_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"

namespace orvalin {
namespace {

class BlockReaderTest : public ::testing::Test {
 protected:
  int Open(const std::string& contents) {
    const std::string path = dir_.WriteFile("data.bin", contents);
    fd_ = ::open(path.c_str(), O_RDONLY);
    return fd_;
  }
  void TearDown() override {
    if (fd_ >= 0) ::close(fd_);
  }

  testing::TempDir dir_;
  int fd_ = -1;
};

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i ^ (i >> 11)) * 31);
  return bytes;
}

TEST_F(BlockReaderTest, DeliversTheRangeInOrder) {
  const std::string contents = Pattern(3 * kReadBlockSize + 12345);
  const int fd = Open(contents);
  const std::pair<std::uint64_t, std::uint64_t> ranges[] = {
      {0, contents.size()}, {1, contents.size() - 1}, {kReadBlockSize - 1, 2 * kReadBlockSize + 7}, {5, 1}};
  for (const auto& [start, count] : ranges) {
    std::string seen;
    EXPECT_EQ(ReadBlocks(fd, start, count, nullptr,
                         [&seen](const std::uint8_t* bytes, std::size_t length) {
                           EXPECT_LE(length, kReadBlockSize);
                           seen.append(reinterpret_cast<const char*>(bytes), length);
                         }),
              BlockReadResult::kComplete);
    EXPECT_TRUE(seen == contents.substr(start, count)) << start << "+" << count;
  }
}

TEST_F(BlockReaderTest, RangePastTheEndFails) {
  const std::string contents = Pattern(kReadBlockSize + 100);
  const int fd = Open(contents);
  std::uint64_t seen = 0;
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
  EXPECT_EQ(ReadBlocks(fd, 0, 3 * kReadBlockSize, &stop,
                       [&](const std::uint8_t*, std::size_t) {
                         ++blocks;
                         stop = true;
                       }),
            BlockReadResult::kStopped);
  EXPECT_EQ(blocks, 1);
}

}  // namespace
}  // namespace orvalin
