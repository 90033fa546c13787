/*
 * Checks the file-backed byte source against the in-memory one holding the same bytes, and which
 * paths it agrees to open.
 */
#include "tags/byte_source.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace orvalin {
namespace {

TEST(ByteSource, FileReadsMatchTheBytesWhereverTheyFall) {
  std::string bytes(70000, '\0');
  // Mixing in i / 251 makes nearby windows hold different bytes, so a read at the wrong offset is
  // unlikely to match.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  testing::TempDir dir;
  const auto file = FileByteSource::Open(dir.WriteFile("data.bin", bytes));
  ASSERT_NE(file, nullptr);
  MemoryByteSource memory(bytes);
  ASSERT_EQ(file->Size(), memory.Size());
  // Forward, backward, across the window's edges, large, past the end.
  const std::pair<std::uint64_t, std::size_t> reads[] = {
      {0, 10},     {69872, 128}, {69857, 15}, {5, 3458},  {16380, 10}, {16384, 1},  {40000, 20000},
      {100, 9000}, {69990, 50},  {70000, 4},  {90000, 4}, {0, 70000},  {12, 16384}, {50000, 1},
  };
  // Reads that reach or start past the end (70000, 90000) must give the same short or empty result
  // as the memory source.
  for (const auto& [offset, count] : reads) {
    EXPECT_EQ(file->ReadString(offset, count), memory.ReadString(offset, count)) << offset << "+" << count;
  }
  EXPECT_FALSE(file->Failed());
}

TEST(ByteSource, OnlyRegularFilesOpen) {
  testing::TempDir dir;
  EXPECT_EQ(FileByteSource::Open(dir.Join("missing")), nullptr);
  EXPECT_EQ(FileByteSource::Open(dir.MakeDir("folder")), nullptr);
  EXPECT_NE(FileByteSource::Open(dir.WriteFile("empty", "")), nullptr);
}

}  // namespace
}  // namespace orvalin
