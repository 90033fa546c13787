/*
 * Tests DigestCache, a SQLite store of content digests keyed by a file's state (device, inode,
 * size, mtime, ctime), an algorithm number and a compared length. CacheFolder gives each test a
 * fresh temporary folder and settings whose log and clock point back into its own fields. It also
 * has helpers that fill entries, or that run raw SQL on the database file to damage or reshape it.
 * The tests cover exact lookup, batched lookup, the settle window for recently changed files,
 * recovery from damaged or other-version files, concurrent and killed writers, pruning by age and
 * size, clearing, and an unusable folder.
 */
#include "cache/digest_cache.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

#include "cache/search_digest_memory.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::TempDir;

// One day in nanoseconds, the unit of the key's times and of the settings clock.
constexpr std::int64_t kDay = 86'400'000'000'000;
constexpr std::int64_t kNow = 20'000 * kDay;  // a fixed "now" for aged entries

// A file state written well before kNow, distinct for every `n`.
DigestCacheKey KeyFor(std::uint64_t n) {
  // The key's mtime and ctime are one day before kNow, far outside the settle window, so Remember
  // with read_started = kNow accepts it. Inode 1000 + n and size 7n make every n distinct. The
  // device 2049, algorithm 260 and compared length 42 are the values other tests change.
  return {{2049, 1000 + n, static_cast<std::int64_t>(n * 7), kNow - kDay, kNow - kDay + 5}, 260, 42};
}

CachedDigest DigestFor(std::uint64_t n) {
  // The content key text plus a 32-byte check digest of one letter; n = 1 gives "$ 31" and 32
  // 'b's.
  return {"$ " + std::to_string(n * 31), std::string(32, static_cast<char>('a' + n % 26))};
}

struct CacheFolder {
  TempDir temp;
  std::vector<std::string> log;
  std::int64_t now = kNow;

  // Ends in a slash because File() appends the file name directly.
  std::string Folder() const { return temp.Join("cache/"); }
  std::string File() const { return Folder() + "digests.sqlite"; }

  DigestCacheSettings Settings() {
    DigestCacheSettings settings;
    settings.folder = Folder();
    // Captures this, so the CacheFolder must outlive every cache opened with these settings. The
    // tests check the number and text of the collected lines.
    settings.log = [this](const std::string& line) { log.push_back(line); };
    // Reads `now` at every call, so changing it between openings ages the stored entries.
    settings.clock = [this] { return now; };
    return settings;
  }
  std::unique_ptr<DigestCache> Open() { return std::make_unique<DigestCache>(Settings()); }

  void Fill(std::uint64_t first, std::uint64_t count) {
    // The cache is destroyed when Fill returns, so later openings and raw SQL see the entries in
    // the file.
    auto cache = Open();
    for (std::uint64_t n = first; n < first + count; ++n)
      ASSERT_TRUE(cache->Remember(KeyFor(n), DigestFor(n), now));
  }

  void Sql(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  // The number of schema objects called `name`.
  int Objects(const std::string& name) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    int count = -1;
    // sqlite_master lists tables and indexes by name. The callback stores the one count row, and
    // -1 remains if the query gives no row.
    const std::string sql = "SELECT count(*) FROM sqlite_master WHERE name = '" + name + "'";
    sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int, char** values, char**) {
          *static_cast<int*>(out) = std::atoi(values[0]);
          return 0;
        },
        &count, nullptr);
    sqlite3_close(db);
    return count;
  }
};

TEST(DigestCacheTest, RemembersAcrossOpeningsAndMissesOnEveryChangedField) {
  CacheFolder folder;
  folder.Fill(1, 1);
  auto cache = folder.Open();
  EXPECT_EQ(cache->Find(KeyFor(1)), DigestFor(1));
  EXPECT_EQ(cache->Find(KeyFor(2)), std::nullopt);

  struct Change {
    const char* field;
    void (*apply)(DigestCacheKey&);
  };
  // Each entry changes exactly one key field of KeyFor(1); every one of them must miss.
  const Change changes[] = {
      {"device", [](DigestCacheKey& k) { k.file.device += 1; }},
      {"inode", [](DigestCacheKey& k) { k.file.inode += 1; }},
      {"size", [](DigestCacheKey& k) { k.file.size += 1; }},
      {"mtime", [](DigestCacheKey& k) { k.file.mtime_ns += 1; }},
      {"ctime", [](DigestCacheKey& k) { k.file.ctime_ns += 1; }},
      {"algorithm", [](DigestCacheKey& k) { k.algorithm = 261; }},
      {"compared length", [](DigestCacheKey& k) { k.compared_length += 1; }},
  };
  // KeyFor(2) is a miss and KeyFor(1) a hit, so in the FindMany answer only index 1 holds a
  // digest.
  std::vector<DigestCacheKey> keys = {KeyFor(2), KeyFor(1)};
  for (const Change& change : changes) {
    DigestCacheKey key = KeyFor(1);
    change.apply(key);
    EXPECT_EQ(cache->Find(key), std::nullopt) << change.field;
    keys.push_back(key);
  }
  // Many at once answer as one at a time, in the order asked.
  const auto many = cache->FindMany(keys);
  ASSERT_EQ(many.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(many[i], i == 1 ? DigestFor(1) : std::optional<CachedDigest>());
  // An empty log shows that normal use writes no log lines.
  EXPECT_TRUE(folder.log.empty());
}

TEST(DigestCacheTest, ManyAtOnceAnswerAsOneAtATimeWhateverTheInodesLookLike) {
  // Files in clusters of neighbouring inodes with gaps between, a few on
  // another device or with inodes past the signed 64-bit range; four entries
  // each (two algorithms, two lengths); some entries never stored.
  CacheFolder folder;
  std::vector<DigestCacheKey> keys;
  std::vector<std::optional<CachedDigest>> expected;
  {
    auto cache = folder.Open();
    for (std::uint64_t n = 0; n < 2000; ++n) {
      // Four consecutive n share one file. Inodes come in runs of ten with gaps of 50: file 9 gets
      // 1009 and file 10 gets 1000 + 10 + 50 = 1060. When file % 7 == 6 the inode is 2^63 + file,
      // above the signed 64-bit maximum.
      const std::uint64_t file = n / 4;
      DigestCacheKey key = KeyFor(n);
      key.file.inode = file % 7 == 6 ? (std::uint64_t{1} << 63) + file : 1000 + file + file / 10 * 50;
      key.file.device = file % 11 == 0 ? 2050 : 2049;
      // The algorithm follows n and the length follows n / 2, so n = 0..3 give (260,42), (261,42),
      // (260,43) and (261,43).
      key.algorithm = 260 + n % 2;
      key.compared_length = 42 + n / 2 % 2;
      // Every n with n % 5 == 3 (3, 8, 13, ...) is asked but never stored.
      const bool stored = n % 5 != 3;
      if (stored) {
        ASSERT_TRUE(cache->Remember(key, DigestFor(n), kNow));
      }
      keys.push_back(key);
      expected.push_back(stored ? std::optional(DigestFor(n)) : std::nullopt);
      if (n % 9 == 0) {
        // The unchanged key is already queued; this copy with a different size must miss.
        key.file.size += 1;  // changed since
        keys.push_back(key);
        expected.push_back(std::nullopt);
      }
      if (n % 13 == 0) {  // asked twice
        // keys.back() may be the changed copy, as at n = 0, which is a multiple of both 9 and 13.
        const DigestCacheKey again = keys.back();
        const std::optional<CachedDigest> answer = expected.back();
        keys.push_back(again);
        expected.push_back(answer);
      }
    }
  }
  std::vector<std::size_t> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  // The fixed seed keeps the shuffled order reproducible; order[k] maps each asked position back
  // to its expected answer.
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  std::vector<DigestCacheKey> asked;
  for (const std::size_t i : order) asked.push_back(keys[i]);

  // A fresh opening, so the answers come from the file, not from the writing instance.
  auto cache = folder.Open();
  const auto many = cache->FindMany(asked);
  ASSERT_EQ(many.size(), asked.size());
  for (std::size_t k = 0; k < asked.size(); ++k) {
    ASSERT_EQ(many[k], expected[order[k]]) << k;
    ASSERT_EQ(cache->Find(asked[k]), expected[order[k]]) << k;
  }
  EXPECT_TRUE(folder.log.empty());
}

TEST(DigestCacheTest, KeepsNoFileChangedWithinTwoSecondsOfItsRead) {
  CacheFolder folder;
  auto cache = folder.Open();
  const std::int64_t read_started = kNow;
  DigestCacheKey key = KeyFor(1);
  // The mtime lies one nanosecond inside the settle window before the read, so the entry is
  // refused.
  key.file.mtime_ns = read_started - kDigestCacheSettleNanoseconds + 1;
  EXPECT_FALSE(cache->Remember(key, DigestFor(1), read_started));
  key = KeyFor(1);
  // A recent ctime is refused on its own, even when the mtime is old.
  key.file.ctime_ns = read_started - 1;  // e.g. its times set back after a write
  EXPECT_FALSE(cache->Remember(key, DigestFor(1), read_started));
  // A ctime exactly one window before the read is accepted, so that bound is inclusive.
  key.file.ctime_ns = read_started - kDigestCacheSettleNanoseconds;
  EXPECT_TRUE(cache->Remember(key, DigestFor(1), read_started));
}

TEST(DigestCacheTest, AFileRewrittenInTheSameSecondIsReadAgain) {
  CacheFolder folder;
  const std::string path = folder.temp.WriteFile("a.bin", "first");
  auto cache = folder.Open();
  // The clock is read before the state. The file was just written, so its times fall inside the
  // window and Remember must refuse.
  const std::int64_t read_started = FileClockNanoseconds();
  const auto before = ReadDigestedFileState(path);
  ASSERT_TRUE(before);
  const DigestCacheKey key{*before, 260, 5};
  EXPECT_FALSE(cache->Remember(key, DigestFor(1), read_started));
  folder.temp.WriteFile("a.bin", "other");
  // Flushes so that any pending write would already be visible to Find.
  cache->Flush();
  EXPECT_EQ(cache->Find({*ReadDigestedFileState(path), 260, 5}), std::nullopt);
}

TEST(DigestCacheTest, ReadsTheStateOfRegularFilesOnly) {
  TempDir temp;
  const std::string path = temp.WriteFile("a.bin", "12345");
  const auto state = ReadDigestedFileState(path);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->size, 5);
  EXPECT_NE(state->inode, 0u);
  EXPECT_GT(state->ctime_ns, 0);
  // A directory and a missing path both give no state.
  EXPECT_FALSE(ReadDigestedFileState(temp.path().string()));
  EXPECT_FALSE(ReadDigestedFileState(temp.Join("missing")));
}

TEST(DigestCacheTest, SetsADamagedFileAsideWithOneLogLineAndStartsAnew) {
  struct Damage {
    const char* what;
    void (*apply)(CacheFolder&);
  };
  // Each damage is applied to a file with 3000 entries, enough that the overwritten range reaches
  // stored pages.
  const Damage damages[] = {
      {"not a database",
       [](CacheFolder& f) {
         // 8192 'x' bytes with no SQLite header.
         std::ofstream(f.File(), std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
       }},
      {"an entry changed behind the cache",
       [](CacheFolder& f) { f.Sql("UPDATE digests SET content_key = X'2420' WHERE inode = 1001"); }},
      {"pages overwritten",
       [](CacheFolder& f) {
         std::fstream file(f.File(), std::ios::binary | std::ios::in | std::ios::out);
         // Keeps the first 8192 bytes, including the header, and overwrites the next 64 KiB with
         // 0x7f.
         file.seekp(8192);
         file << std::string(64 * 1024, '\x7f');
       }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    CacheFolder folder;
    folder.Fill(1, 3000);
    damage.apply(folder);
    auto cache = folder.Open();
    for (std::uint64_t n = 1; n <= 3000; ++n) {
      const auto found = cache->Find(KeyFor(n));
      // Entries may be lost after damage, but any entry that is found must still be correct.
      if (found) {
        EXPECT_EQ(*found, DigestFor(n));
      }
    }
    // Exactly one line per damaged file, and the damaged file is kept beside the new one with a
    // .damaged suffix.
    ASSERT_EQ(folder.log.size(), 1u);
    EXPECT_NE(folder.log[0].find("set aside"), std::string::npos) << folder.log[0];
    EXPECT_TRUE(std::filesystem::exists(folder.File() + ".damaged"));
    // The fresh file works.
    EXPECT_TRUE(cache->Usable());
    EXPECT_TRUE(cache->Remember(KeyFor(1), DigestFor(1), kNow));
    cache->Flush();
    EXPECT_EQ(cache->Find(KeyFor(1)), DigestFor(1));
  }
}

TEST(DigestCacheTest, AFileOfAnotherVersionIsSetAsideAndRebuilt) {
  CacheFolder folder;
  folder.Fill(1, 3);
  // The cache names the set-aside file after this number: digests.sqlite.version7.
  folder.Sql("PRAGMA user_version = 7");
  auto cache = folder.Open();
  EXPECT_TRUE(cache->Usable());
  EXPECT_EQ(cache->Find(KeyFor(1)), std::nullopt);
  ASSERT_EQ(folder.log.size(), 1u);
  EXPECT_NE(folder.log[0].find("another version"), std::string::npos) << folder.log[0];
  EXPECT_TRUE(std::filesystem::exists(folder.File() + ".version7"));
  EXPECT_TRUE(cache->Remember(KeyFor(1), DigestFor(1), kNow));
  cache->Flush();
  // Closing the cache makes the next Open check the version stored in the file again.
  cache.reset();
  // The rebuilt file is of this version: opened again, it is kept.
  cache = folder.Open();
  EXPECT_EQ(cache->Find(KeyFor(1)), DigestFor(1));
  // Still one line: reopening a file of this version logs nothing.
  EXPECT_EQ(folder.log.size(), 1u);
}

TEST(DigestCacheTest, TwoProcessesFillOneCacheAtOnce) {
  CacheFolder folder;
  // Each writes 20,000 entries of its own and the same 5,000 shared ones.
  constexpr std::uint64_t kOwn = 20'000, kShared = 5'000;
  std::vector<pid_t> children;
  for (std::uint64_t child = 0; child < 2; ++child) {
    // Each child gets its own copy of `folder`, so its log lines never reach the parent; the child
    // prints them to stderr instead.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      auto cache = folder.Open();
      bool ok = cache->Usable();
      for (std::uint64_t n = 0; n < kOwn + kShared; ++n) {
        // Shared ids are 0..4999. Child 0 owns 5000..24999 and child 1 owns 25000..44999; for
        // example, child 1 at n = 5000 gives 5000 + 20000 + 0 = 25000.
        const std::uint64_t id = n < kShared ? n : kShared + child * kOwn + (n - kShared);
        // ok is evaluated after Remember, so every entry is still tried after a failure.
        ok = cache->Remember(KeyFor(id), DigestFor(id), kNow) && ok;
        if (n % 3000 == 0) cache->Find(KeyFor(n));  // readers and writers mixed
      }
      // Closing before printing makes log lines written while closing appear too.
      cache.reset();
      // The child's log says why it could not write; the parent's shows nothing.
      for (const std::string& line : folder.log)
        std::fprintf(stderr, "child %d: %s\n", int(child), line.c_str());
      if (!ok) std::fprintf(stderr, "child %d: an entry was not taken\n", int(child));
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child exits 0 only if its cache was usable and it accepted every entry.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto cache = folder.Open();
  std::vector<DigestCacheKey> keys;
  for (std::uint64_t id = 0; id < kShared + 2 * kOwn; ++id) keys.push_back(KeyFor(id));
  const auto all = cache->FindMany(keys);
  std::uint64_t missing = 0;
  for (std::uint64_t id = 0; id < keys.size(); ++id) {
    const auto& found = all[id];
    missing += !found;
    if (found) {
      ASSERT_EQ(*found, DigestFor(id)) << id;
    }
  }
  EXPECT_EQ(missing, 0u);
  // 45,000 entries: each shared key is stored once, not once per process.
  EXPECT_EQ(cache->Info().entries, static_cast<std::int64_t>(kShared + 2 * kOwn));
  EXPECT_TRUE(folder.log.empty());
}

TEST(DigestCacheTest, AProcessKilledWhileWritingLeavesOnlySoundEntries) {
  constexpr auto kBatch = static_cast<std::int64_t>(kDigestCacheBatchEntries);
  CacheFolder folder;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto cache = folder.Open();
    // Writes forever; only the parent's SIGKILL ends it.
    for (std::uint64_t n = 0;; ++n) cache->Remember(KeyFor(n), DigestFor(n), kNow);
  }
  // Kill it once a few batches are in, in the middle of later ones.
  for (int wait = 0; wait < 2000; ++wait) {
    // Each poll opens a separate DigestCache to count the entries in the file, for up to 2000
    // polls of 10 ms.
    if (DigestCache(folder.Settings()).Info().entries >= 3 * kBatch) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);

  auto cache = folder.Open();
  const std::int64_t entries = cache->Info().entries;
  EXPECT_GE(entries, 3 * kBatch);
  // A count that is a multiple of the batch size shows each batch was stored completely or not at
  // all.
  EXPECT_EQ(entries % kBatch, 0) << "a batch was written in part";
  // Ids are told in order, so the test expects ids 0 to entries - 1 to be the stored ones.
  for (std::uint64_t n = 0; n < static_cast<std::uint64_t>(entries); ++n) {
    const auto found = cache->Find(KeyFor(n));
    ASSERT_TRUE(found) << n;
    ASSERT_EQ(*found, DigestFor(n));
  }
  EXPECT_TRUE(folder.log.empty());
}

TEST(DigestCacheTest, AProcessKilledWithBatchesWaitingForTheWriterLeavesOnlySoundEntries) {
  constexpr std::uint64_t kBatch = 1000;
  CacheFolder folder;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Told faster than its writer thread stores: batches always wait.
    SearchDigestMemory memory(folder.Settings());
    std::vector<DigestToRemember> batch(kBatch);
    for (std::uint64_t first = 0;; first += kBatch) {
      for (std::uint64_t n = first; n < first + kBatch; ++n) {
        const DigestCacheKey key = KeyFor(n);
        const CachedDigest digest = DigestFor(n);
        DigestToRemember& entry = batch[n - first];
        // Built from KeyFor and DigestFor, so a later Find can compare against them.
        entry.question = {key.file, static_cast<HashAlgorithm>(key.algorithm), key.compared_length};
        entry.digest.text = digest.content_key;
        entry.digest.check.emplace();
        std::copy(digest.check_digest.begin(), digest.check_digest.end(), entry.digest.check->bytes.begin());
        // read_started = kNow keeps every entry outside the settle window.
        entry.read_started_ns = kNow;
      }
      memory.Remember(batch);
    }
  }
  for (int wait = 0; wait < 2000; ++wait) {
    if (DigestCache(folder.Settings()).Info().entries >= static_cast<std::int64_t>(3 * kBatch)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);

  auto cache = folder.Open();
  const auto entries = static_cast<std::uint64_t>(cache->Info().entries);
  EXPECT_GE(entries, 3 * kBatch);
  EXPECT_EQ(entries % kBatch, 0u) << "a batch was written in part";
  for (std::uint64_t n = 0; n < entries; ++n) {
    const auto found = cache->Find(KeyFor(n));
    ASSERT_TRUE(found) << n;
    ASSERT_EQ(*found, DigestFor(n));
  }
  EXPECT_TRUE(folder.log.empty());
}

TEST(DigestCacheTest, PrunesEntriesNotSeenFor90Days) {
  CacheFolder folder;
  folder.Fill(1, 2);
  folder.now = kNow + 60 * kDay;
  // This opening lasts for one statement; its Find marks KeyFor(1) as seen on day 60.
  folder.Open()->Find(KeyFor(1));  // seen again: its age starts over
  // On day 91, KeyFor(2), last seen on day 0, is past 90 days and is pruned; KeyFor(1) is 31 days
  // old.
  folder.now = kNow + 91 * kDay;
  auto cache = folder.Open();
  EXPECT_EQ(cache->Find(KeyFor(1)), DigestFor(1));
  EXPECT_EQ(cache->Find(KeyFor(2)), std::nullopt);
}

// A file made when the cache kept an index by age and no day of pruning:
// the index goes, the entries stay, and pruning goes on by day.
TEST(DigestCacheTest, AFileOfTheOlderLayoutLosesItsAgeIndexAndIsStillPruned) {
  CacheFolder folder;
  folder.Fill(1, 2);
  // Rebuilds the older layout: an index on last_seen and no pruned table.
  folder.Sql("CREATE INDEX digests_by_age ON digests(last_seen); DROP TABLE pruned;");
  folder.now = kNow + 60 * kDay;
  folder.Open()->Find(KeyFor(1));
  // Opening drops the old index and creates the pruned table again.
  EXPECT_EQ(folder.Objects("digests_by_age"), 0);
  EXPECT_EQ(folder.Objects("pruned"), 1);
  folder.now = kNow + 91 * kDay;
  auto cache = folder.Open();
  EXPECT_EQ(cache->Find(KeyFor(1)), DigestFor(1));
  EXPECT_EQ(cache->Find(KeyFor(2)), std::nullopt);
  EXPECT_TRUE(folder.log.empty());
}

TEST(DigestCacheTest, StaysWithinItsBoundKeepingTheRecentEntries) {
  CacheFolder folder;
  auto settings = folder.Settings();
  settings.max_bytes = 512 * 1024;
  for (std::uint64_t day = 0; day < 10; ++day) {
    // Each day adds 1000 new entries, 10,000 in all, through a cache limited to 512 KiB.
    folder.now = kNow + static_cast<std::int64_t>(day) * kDay;
    DigestCache cache(settings);
    for (std::uint64_t n = day * 1000; n < (day + 1) * 1000; ++n)
      cache.Remember(KeyFor(n), DigestFor(n), folder.now);
  }
  EXPECT_LE(static_cast<std::int64_t>(std::filesystem::file_size(folder.File())), settings.max_bytes);
  DigestCache cache(settings);
  EXPECT_EQ(cache.Find(KeyFor(9999)), DigestFor(9999));
  // The newest entry (9999, day 9) survives and the oldest (0, day 0) is gone.
  EXPECT_EQ(cache.Find(KeyFor(0)), std::nullopt);
}

TEST(DigestCacheTest, ClearForgetsEverything) {
  CacheFolder folder;
  folder.Fill(0, 5000);
  auto cache = folder.Open();
  const DigestCacheInfo before = cache->Info();
  EXPECT_EQ(before.entries, 5000);
  EXPECT_EQ(before.file, folder.File());
  ASSERT_TRUE(cache->Clear());
  const DigestCacheInfo after = cache->Info();
  EXPECT_EQ(after.entries, 0);
  // Clearing also makes the file smaller, not just empty of rows.
  EXPECT_LT(after.bytes, before.bytes);
  EXPECT_EQ(cache->Find(KeyFor(1)), std::nullopt);
}

TEST(DigestCacheTest, AFolderThatCannotBeMadeTurnsTheCacheOff) {
  CacheFolder folder;
  // A plain file named "cache" makes creating the folder "cache/" fail.
  const std::string blocker = folder.temp.WriteFile("cache", "a file where the folder should be");
  auto cache = folder.Open();
  EXPECT_FALSE(cache->Usable());
  EXPECT_FALSE(cache->Remember(KeyFor(1), DigestFor(1), kNow));
  EXPECT_EQ(cache->Find(KeyFor(1)), std::nullopt);
  EXPECT_EQ(folder.log.size(), 1u);
  // DigestCacheFolder appends "Orvalin/" to its base; an empty base stays empty.
  EXPECT_EQ(DigestCacheFolder("/home/u/.cache/"), "/home/u/.cache/Orvalin/");
  EXPECT_EQ(DigestCacheFolder(""), "");
}

}  // namespace
}  // namespace orvalin
