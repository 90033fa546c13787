/*
 * Checks how BrowseStartFolder chooses where a browser opens: the last folder if it still exists,
 * else its nearest existing ancestor, else the home folder passed in.
 */
#include "platform/folder_listing.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace orvalin {
namespace {

TEST(BrowseStartFolder, TheLastFolderElseTheNearestAboveElseHome) {
  testing::TempDir dir;
  const std::string home = dir.MakeDir("home");
  // A name with a byte that is not valid UTF-8 must come back byte for byte.
  const std::string odd = dir.MakeDir("music/bad\xff");
  const std::string file = dir.WriteFile("music/bad\xff/song.mp3", "x");
  struct Case {
    std::string last;
    std::string start;
  };
  // The root itself, relative paths and paths whose only existing ancestor is the root all fall
  // back to home.
  const Case cases[] = {
      {odd, odd},  // its exact bytes
      {odd + "/", odd},
      {file, odd},  // a file: its folder
      {odd + "/gone/deeper", odd},
      {"", home},
      {"/", home},
      {"//", home},
      {"music/bad\xff", home},  // not absolute
      {"/no such folder here/x", home},
  };
  for (const Case& c : cases) EXPECT_EQ(BrowseStartFolder(c.last, home), c.start) << c.last;
}

}  // namespace
}  // namespace orvalin
