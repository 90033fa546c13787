#include <gtest/gtest.h>

#include <cstdlib>

#include "cache/digest_cache.h"
#include "cli_run.h"
#include "support/temp_dir.h"

namespace orvalin::cli {
namespace {

class CacheCommandTest : public ::testing::Test {
 protected:
  CacheCommandTest() { setenv("XDG_CACHE_HOME", dir_.Join("cache").c_str(), 1); }
  ~CacheCommandTest() override { unsetenv("XDG_CACHE_HOME"); }

  orvalin::testing::TempDir dir_;
};

TEST_F(CacheCommandTest, InfoCountsTheEntriesAndClearForgetsThem) {
  {
    DigestCacheSettings settings;
    settings.folder = dir_.Join("cache/Orvalin/");
    DigestCache cache(settings);
    const std::int64_t long_ago = WallClockNanoseconds() - 10 * kDigestCacheSettleNanoseconds;
    for (std::uint64_t inode = 1; inode <= 3; ++inode) {
      ASSERT_TRUE(cache.Remember({{1, inode, 10, long_ago, long_ago}, 260, 10}, {"$ 0A", "check"},
                                 WallClockNanoseconds()));
    }
  }
  CliRun info = Cli({"cache", "info"});
  EXPECT_EQ(info.status, kExitOk) << info.err;
  EXPECT_NE(info.out.find("Entries: 3\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find(dir_.Join("cache/Orvalin/digests.sqlite")), std::string::npos) << info.out;

  EXPECT_EQ(Cli({"cache", "clear"}).status, kExitOk);
  info = Cli({"cache", "info"});
  EXPECT_NE(info.out.find("Entries: 0\n"), std::string::npos) << info.out;
}

TEST_F(CacheCommandTest, ACacheFolderThatCannotBeMadeFails) {
  setenv("XDG_CACHE_HOME", dir_.WriteFile("plain-file", "x").c_str(), 1);
  const CliRun run = Cli({"cache", "info"});
  EXPECT_EQ(run.status, kExitFailed);
  EXPECT_NE(run.err.find("Digest cache not used"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace orvalin::cli
