/*
 * Runs the cache subcommands and find through the in-process CLI against a cache kept under a
 * temporary XDG_CACHE_HOME. One test fills a DigestCache directly, then checks that cache info
 * counts and locates the entries and that cache clear empties them. Another checks that find with
 * --no-cache makes no cache folder, while plain find fills the cache and then reuses it with
 * identical output. The last test points the cache home at a plain file, so the cache folder
 * cannot be made.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "cache/digest_cache.h"
#include "cli_run.h"
#include "support/temp_dir.h"

namespace orvalin::cli {
namespace {

class CacheCommandTest : public ::testing::Test {
 protected:
  // Every CLI run in these tests reads XDG_CACHE_HOME, so each test gets its own cache folder; the
  // destructor unsets it so no later test inherits it.
  CacheCommandTest() { setenv("XDG_CACHE_HOME", dir_.Join("cache").c_str(), 1); }
  ~CacheCommandTest() override { unsetenv("XDG_CACHE_HOME"); }

  orvalin::testing::TempDir dir_;
};

TEST_F(CacheCommandTest, InfoCountsTheEntriesAndClearForgetsThem) {
  {
    DigestCacheSettings settings;
    settings.folder = dir_.Join("cache/Orvalin/");
    DigestCache cache(settings);
    // Ten settle periods in the past, so Remember accepts entries whose file times are this old.
    const std::int64_t long_ago = FileClockNanoseconds() - 10 * kDigestCacheSettleNanoseconds;
    for (std::uint64_t inode = 1; inode <= 3; ++inode) {
      ASSERT_TRUE(cache.Remember({{1, inode, 10, long_ago, long_ago}, 260, 10}, {"$ 0A", "check"},
                                 FileClockNanoseconds()));
    }
  }
  CliRun info = Cli({"cache", "info"});
  EXPECT_EQ(info.status, kExitOk) << info.err;
  EXPECT_NE(info.out.find("Entries: 3\n"), std::string::npos) << info.out;
  // The folder filled above is XDG_CACHE_HOME/Orvalin, so info must report digests.sqlite inside
  // it.
  EXPECT_NE(info.out.find(dir_.Join("cache/Orvalin/digests.sqlite")), std::string::npos) << info.out;

  EXPECT_EQ(Cli({"cache", "clear"}).status, kExitOk);
  info = Cli({"cache", "info"});
  EXPECT_NE(info.out.find("Entries: 0\n"), std::string::npos) << info.out;
}

TEST_F(CacheCommandTest, FindFillsTheCacheUnlessToldNotTo) {
  const std::string tree = dir_.MakeDir("tree");
  dir_.WriteFile("tree/a", "same");
  dir_.WriteFile("tree/b", "same");
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // old enough to be remembered

  const CliRun uncached = Cli({"find", "--no-cache", tree});
  EXPECT_EQ(uncached.status, kExitOk) << uncached.err;
  EXPECT_FALSE(std::filesystem::exists(dir_.Join("cache"))) << "--no-cache made the cache";

  const CliRun filling = Cli({"find", tree});
  EXPECT_EQ(filling.status, kExitOk) << filling.err;
  // Both files were digested by the filling run, giving two entries.
  EXPECT_NE(Cli({"cache", "info"}).out.find("Entries: 2\n"), std::string::npos);
  const CliRun served = Cli({"find", tree});
  // Output served from the cache and output from the run that filled it must both equal the
  // uncached output.
  EXPECT_EQ(served.out, uncached.out);
  EXPECT_EQ(filling.out, uncached.out);
}

TEST_F(CacheCommandTest, ACacheFolderThatCannotBeMadeFails) {
  // A regular file in place of the cache home means no Orvalin folder can be made under it.
  setenv("XDG_CACHE_HOME", dir_.WriteFile("plain-file", "x").c_str(), 1);
  const CliRun run = Cli({"cache", "info"});
  EXPECT_EQ(run.status, kExitFailed);
  EXPECT_NE(run.err.find("Digest cache not used"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace orvalin::cli
