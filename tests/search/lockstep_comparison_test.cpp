// Files read side by side split into runs of equal bytes; a search that keys
// only files that can match stops reading a file once it is alone.
#include "search/lockstep_comparison.h"

#include <gtest/gtest.h>

#include <random>

#include "hash/hash_engine.h"
#include "support/digest_of.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

std::string RandomBytes(std::size_t length, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(length, '\0');
  for (char& b : bytes) b = static_cast<char>(random());
  return bytes;
}

std::string DigestOf(std::string_view bytes) { return testing::DigestOf(HashAlgorithm::kCrc32, bytes); }

TEST(LockstepComparison, SplitsIntoRunsAndStopsReadingFilesLeftAlone) {
  // Three blocks of the side-by-side read, so files part at different blocks.
  const std::size_t length = 3 * (512 << 10);
  const std::string original = RandomBytes(length, 1);
  std::string early = original;
  early[10] ^= 1;  // differs in the first block
  std::string late = original;
  late[length - 1] ^= 1;  // in the last
  std::string late_twin = late;

  testing::TempDir dir;
  const std::vector<std::string> contents = {original, early, original, late, late_twin};
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < contents.size(); ++i)
    paths.push_back(dir.WriteFile("f" + std::to_string(i), contents[i]));

  for (bool stop_unmatched : {false, true}) {
    SCOPED_TRACE(stop_unmatched ? "stopping unmatched files" : "reading every file whole");
    const LockstepResult result =
        CompareInLockstep(paths, length, 0, HashAlgorithm::kCrc32, true, nullptr, stop_unmatched);
    ASSERT_FALSE(result.stopped);
    ASSERT_EQ(result.files.size(), contents.size());
    const auto& f = result.files;
    EXPECT_EQ(f[0].run, f[2].run);
    EXPECT_EQ(f[3].run, f[4].run);
    EXPECT_NE(f[0].run, f[3].run);
    EXPECT_EQ(f[1].unmatched, stop_unmatched);
    for (std::size_t i = 0; i < f.size(); ++i) {
      EXPECT_EQ(f[i].status, HashStatus::kOk) << i;
      if (i == 1) {
        EXPECT_NE(f[i].run, f[0].run);
        EXPECT_NE(f[i].run, f[3].run);
        EXPECT_EQ(f[i].text, stop_unmatched ? "" : DigestOf(contents[i]));
      } else {
        EXPECT_FALSE(f[i].unmatched) << i;
        EXPECT_EQ(f[i].text, DigestOf(contents[i])) << i;
      }
    }
  }
}

}  // namespace
}  // namespace orvalin
