/*
 * Checks that SetAsideDamagedFile renames a file to a free ".damaged" name, adding "-2" when that
 * name is already taken, and returns the new path, or an empty string when there is no file to
 * move.
 */
#include "storage/damaged_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

TEST(DamagedFile, MovesAsideWithoutReplacingEarlierCopies) {
  TempDir dir;
  const std::string path = dir.WriteFile("options.ini", "first");
  EXPECT_EQ(SetAsideDamagedFile(path), path + ".damaged");
  dir.WriteFile("options.ini", "second");
  // The first set-aside copy still holds its name, so the second one must take the numbered name
  // rather than replace it.
  EXPECT_EQ(SetAsideDamagedFile(path), path + ".damaged-2");

  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(ReadFileBytes(path + ".damaged"), "first");
  EXPECT_EQ(ReadFileBytes(path + ".damaged-2"), "second");
}

TEST(DamagedFile, MissingFileIsNotMoved) {
  TempDir dir;
  EXPECT_EQ(SetAsideDamagedFile(dir.Join("none.ini")), "");
}

}  // namespace
}  // namespace orvalin
