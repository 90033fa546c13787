// Chooses the digest cache's store: SQLite in WAL mode against LMDB, on the
// work a search does with it: batches of inserts (one transaction per 1000
// entries) and point lookups by file identity, with a key and value of the
// cache's size. Run it with the database on the disk the cache would use:
//   build-bench/bench/digest_store_bench [--benchmark_filter=...]
// Entries are written to $TMPDIR (default /tmp) and removed afterwards.
#include <benchmark/benchmark.h>
#include <lmdb.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "cache/digest_cache.h"

namespace {

using orvalin::CachedDigest;
using orvalin::DigestCache;
using orvalin::DigestCacheSettings;

// Number of entries each Insert call writes in one transaction. BM_Insert and BM_Find step through
// the entries by this amount and always pass it as the count. The registered sizes, 200000 and
// 1000000, are whole multiples of it, so every batch is full.
constexpr int kBatch = 1000;

// One cache row. The lookup key is device, inode, algorithm and length. Size, mtime_ns and
// ctime_ns are the fields a hit must still agree with.
struct Entry {
  std::uint64_t device, inode;
  std::int64_t size, mtime_ns, ctime_ns;
  std::uint32_t algorithm;
  std::int64_t length;
};

// The generator has a fixed seed of 7, so every run and both stores get the same entries. Device
// and algorithm are constant, and the inode is 1000000 + 3·i, so no two entries share a key. For
// example, i = 2 gives inode 1000006. Size, both times and length are random; the times fall
// within one second of a fixed base.
std::vector<Entry> MakeEntries(std::size_t count) {
  std::mt19937_64 random(7);
  std::vector<Entry> entries(count);
  for (std::size_t i = 0; i < count; ++i) {
    entries[i] = {2049,
                  1000000 + i * 3,
                  static_cast<std::int64_t>(random() % 100000),
                  1700000000000000000 + static_cast<std::int64_t>(random() % 1000000000),
                  1700000000000000000 + static_cast<std::int64_t>(random() % 1000000000),
                  260,
                  static_cast<std::int64_t>(random() % 100000)};
  }
  return entries;
}

// Every row stores the same value bytes: 8 bytes for the content key and 32 for the check digest.
// They are globals, so they outlive every statement that binds them.
const std::string kKeyText = "1A2B3C4D";
const std::string kCheck(32, '\x5a');

// Deletes whatever is already at the path, so each store opened there starts empty. The directory
// comes from TMPDIR, or /tmp when it is unset.
std::filesystem::path ScratchPath(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  auto path = std::filesystem::path(tmp ? tmp : "/tmp") / name;
  std::filesystem::remove_all(path);
  return path;
}

// Throws with the given label whenever a return code differs from the expected one. SQLite calls
// expect SQLITE_OK (SQLITE_DONE for a step), and LMDB calls expect 0.
void Check(int rc, int ok, const char* what) {
  if (rc != ok) throw std::runtime_error(what);
}

// Keeps one connection and two prepared statements for the object's lifetime, so each row pays
// only for binding and stepping, not parsing.
class SqliteStore {
 public:
  explicit SqliteStore(const std::filesystem::path& file) {
    Check(sqlite3_open(file.c_str(), &db_), SQLITE_OK, "open");
    // WAL with synchronous=NORMAL lets a commit return without syncing the disk on every
    // transaction. mmap_size is 268435456 bytes, which is 256 MiB. WITHOUT ROWID stores rows in
    // primary-key order, so a lookup by the four key columns is one B-tree search.
    Exec(
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA mmap_size=268435456;"
        "CREATE TABLE IF NOT EXISTS digests(device INTEGER, inode INTEGER, size INTEGER, mtime_ns INTEGER,"
        " ctime_ns INTEGER, algorithm INTEGER, length INTEGER, content_key BLOB, check_digest BLOB,"
        " last_seen INTEGER, seal INTEGER, PRIMARY KEY(device, inode, algorithm, length)) WITHOUT ROWID;"
        "CREATE INDEX IF NOT EXISTS digests_by_age ON digests(last_seen);");
    // OR REPLACE overwrites a row with the same key instead of failing the step.
    Check(sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO digests VALUES(?,?,?,?,?,?,?,?,?,?,?)", -1,
                             &insert_, nullptr),
          SQLITE_OK, "prepare insert");
    Check(sqlite3_prepare_v2(db_,
                             "SELECT size, mtime_ns, ctime_ns, content_key, check_digest, seal FROM digests "
                             "WHERE device=? AND inode=? AND algorithm=? AND length=?",
                             -1, &find_, nullptr),
          SQLITE_OK, "prepare find");
  }
  // Statements are finalized before the connection is closed, because sqlite3_close refuses to
  // close while prepared statements are still open.
  ~SqliteStore() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(find_);
    sqlite3_close(db_);
  }
  void Exec(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK, sql); }
  // BEGIN IMMEDIATE takes the write lock at the start of the transaction. All count rows then
  // share one commit, so the commit cost is paid once per 1000 entries.
  void Insert(const std::vector<Entry>& entries, std::size_t first, std::size_t count) {
    Exec("BEGIN IMMEDIATE");
    for (std::size_t i = first; i < first + count; ++i) {
      const Entry& e = entries[i];
      sqlite3_bind_int64(insert_, 1, static_cast<sqlite3_int64>(e.device));
      sqlite3_bind_int64(insert_, 2, static_cast<sqlite3_int64>(e.inode));
      sqlite3_bind_int64(insert_, 3, e.size);
      sqlite3_bind_int64(insert_, 4, e.mtime_ns);
      sqlite3_bind_int64(insert_, 5, e.ctime_ns);
      sqlite3_bind_int64(insert_, 6, e.algorithm);
      sqlite3_bind_int64(insert_, 7, e.length);
      // SQLITE_STATIC tells SQLite not to copy the bytes, which holds only because the two globals
      // live for the whole program.
      sqlite3_bind_blob(insert_, 8, kKeyText.data(), static_cast<int>(kKeyText.size()), SQLITE_STATIC);
      sqlite3_bind_blob(insert_, 9, kCheck.data(), static_cast<int>(kCheck.size()), SQLITE_STATIC);
      // The last_seen and seal columns get the same fixed numbers for every row.
      sqlite3_bind_int64(insert_, 10, 20000);
      sqlite3_bind_int64(insert_, 11, 12345);
      Check(sqlite3_step(insert_), SQLITE_DONE, "insert");
      // Reset lets the statement step again. Every parameter is rebound for the next row, so no
      // value carries over.
      sqlite3_reset(insert_);
    }
    Exec("COMMIT");
  }
  // A lookup counts as a hit only if a row exists and its stored size equals the entry's. Column
  // 4, the check digest, is read on a hit so that the value bytes are actually fetched.
  bool Find(const Entry& e) {
    sqlite3_bind_int64(find_, 1, static_cast<sqlite3_int64>(e.device));
    sqlite3_bind_int64(find_, 2, static_cast<sqlite3_int64>(e.inode));
    sqlite3_bind_int64(find_, 3, e.algorithm);
    sqlite3_bind_int64(find_, 4, e.length);
    const bool found = sqlite3_step(find_) == SQLITE_ROW && sqlite3_column_int64(find_, 0) == e.size;
    if (found) benchmark::DoNotOptimize(sqlite3_column_blob(find_, 4));
    sqlite3_reset(find_);
    return found;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* find_ = nullptr;
};

// LMDB keeps bytes only: the key is (device, inode, algorithm, length), the
// value the rest of the entry, both packed as they lie in memory.
class LmdbStore {
 public:
  // The 1 GiB map size (1 << 30) caps the database size. MDB_NOSYNC skips the disk sync on commit.
  // The main database handle is opened inside a write transaction and committed, so later
  // transactions can use it.
  explicit LmdbStore(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    Check(mdb_env_create(&env_), 0, "env");
    Check(mdb_env_set_mapsize(env_, std::size_t{1} << 30), 0, "mapsize");
    Check(mdb_env_open(env_, folder.c_str(), MDB_NOSYNC, 0644), 0, "env open");
    MDB_txn* txn;
    Check(mdb_txn_begin(env_, nullptr, 0, &txn), 0, "txn");
    Check(mdb_dbi_open(txn, nullptr, 0, &dbi_), 0, "dbi");
    Check(mdb_txn_commit(txn), 0, "commit");
  }
  ~LmdbStore() { mdb_env_close(env_); }
  // Packs the key into 28 bytes: device at bytes 0–7, inode at 8–15, algorithm at 16–19 and length
  // at 20–27. Values keep the host's byte order, so on a little-endian host LMDB's bytewise key
  // order is not numeric order.
  static std::string KeyOf(const Entry& e) {
    std::string key(28, '\0');
    std::memcpy(key.data(), &e.device, 8);
    std::memcpy(key.data() + 8, &e.inode, 8);
    std::memcpy(key.data() + 16, &e.algorithm, 4);
    std::memcpy(key.data() + 20, &e.length, 8);
    return key;
  }
  void Insert(const std::vector<Entry>& entries, std::size_t first, std::size_t count) {
    MDB_txn* txn;
    Check(mdb_txn_begin(env_, nullptr, 0, &txn), 0, "txn");
    // With an 8-byte key text and a 32-byte check, the value is 24 + 8 + 32 + 16 = 80 bytes. Only
    // the first 24 bytes (size, mtime_ns, ctime_ns) are written per entry; the rest stays zero.
    std::string value(24 + kKeyText.size() + kCheck.size() + 16, '\0');
    for (std::size_t i = first; i < first + count; ++i) {
      const Entry& e = entries[i];
      std::string key = KeyOf(e);
      std::memcpy(value.data(), &e.size, 8);
      std::memcpy(value.data() + 8, &e.mtime_ns, 8);
      std::memcpy(value.data() + 16, &e.ctime_ns, 8);
      MDB_val k{key.size(), key.data()}, v{value.size(), value.data()};
      // Flags 0 means an existing key is overwritten.
      Check(mdb_put(txn, dbi_, &k, &v, 0), 0, "put");
    }
    Check(mdb_txn_commit(txn), 0, "commit");
  }
  // Each lookup begins and aborts its own read-only transaction, so that cost is part of every
  // timed lookup. The value pointer aims into the map and is valid only inside the transaction, so
  // the size is copied out before the abort.
  bool Find(const Entry& e) {
    MDB_txn* txn;
    Check(mdb_txn_begin(env_, nullptr, MDB_RDONLY, &txn), 0, "txn");
    std::string key = KeyOf(e);
    MDB_val k{key.size(), key.data()}, v;
    bool found = mdb_get(txn, dbi_, &k, &v) == 0;
    if (found) {
      std::int64_t size;
      std::memcpy(&size, v.mv_data, 8);
      found = size == e.size;
    }
    mdb_txn_abort(txn);
    return found;
  }

 private:
  MDB_env* env_ = nullptr;
  MDB_dbi dbi_ = 0;
};

// Both stores use the same scratch name. For SQLite the path is the database file; for LMDB,
// create_directories turns it into the environment folder.
template <class Store>
std::unique_ptr<Store> OpenStore(const char* name) {
  return std::make_unique<Store>(ScratchPath(name));
}

// Items are entries written.
template <class Store>
void BM_Insert(benchmark::State& state) {
  // Opening the store is excluded from the timing. The store is destroyed at the end of each loop
  // body while the timer runs, so closing it is counted.
  const auto entries = MakeEntries(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto store = OpenStore<Store>("orvalin-store-bench");
    state.ResumeTiming();
    for (std::size_t i = 0; i < entries.size(); i += kBatch) store->Insert(entries, i, kBatch);
  }
  // Items count entries written. For example, 3 iterations of 200000 entries report 600000.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Items are lookups in a store of range(0) entries, in random order.
template <class Store>
void BM_Find(benchmark::State& state) {
  // The store is filled once, outside the timed loop. Each timed iteration is a single lookup of a
  // uniformly random entry, using seed 3.
  const auto entries = MakeEntries(static_cast<std::size_t>(state.range(0)));
  auto store = OpenStore<Store>("orvalin-store-bench");
  for (std::size_t i = 0; i < entries.size(); i += kBatch) store->Insert(entries, i, kBatch);
  std::mt19937_64 random(3);
  std::size_t found = 0;
  // Adding the bool adds 1 for each hit. Every looked-up entry was inserted, so found equals the
  // iteration count unless a lookup misses or its size differs.
  for (auto _ : state) found += store->Find(entries[random() % entries.size()]);
  if (static_cast<benchmark::IterationCount>(found) != state.iterations())
    state.SkipWithError("an entry was not found");
  state.SetItemsProcessed(state.iterations());
}

// The cache itself, as a search asks it: one FindMany over every file, in
// scan order (not key order). Items are keys looked up.
void BM_DigestCacheFindMany(benchmark::State& state) {
  // The first cache lives in its own scope and is destroyed before the second opens the same
  // folder, so the timed lookups read from what was stored rather than from the object that wrote
  // it.
  const auto entries = MakeEntries(static_cast<std::size_t>(state.range(0)));
  const auto folder = ScratchPath("orvalin-cache-bench");
  DigestCacheSettings settings;
  settings.folder = folder.string() + "/";
  std::vector<orvalin::DigestCacheKey> keys;
  {
    DigestCache cache(settings);
    for (const Entry& e : entries) {
      keys.push_back({{e.device, e.inode, e.size, e.mtime_ns, e.ctime_ns}, e.algorithm, e.length});
      // The third argument is 3,000,000,000 ns, or 3 s, after the later of the entry's mtime and
      // ctime.
      cache.Remember(keys.back(), {kKeyText, kCheck}, std::max(e.mtime_ns, e.ctime_ns) + 3'000'000'000);
    }
  }
  // Shuffling with seed 5 gives the cache keys in an order unrelated to how they were stored.
  std::shuffle(keys.begin(), keys.end(), std::mt19937_64(5));
  DigestCache cache(settings);
  for (auto _ : state) {
    const auto found = cache.FindMany(keys);
    // Only the last result is checked, so one test costs nothing measurable against a million
    // lookups.
    if (!found.back()) state.SkipWithError("an entry was not found");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The LMDB map of 1 GiB and the SQLite file both hold these sizes. BM_Find keeps the default
// nanosecond unit because each iteration is one lookup.
BENCHMARK(BM_DigestCacheFindMany)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Insert, SqliteStore)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Insert, LmdbStore)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Find, SqliteStore)->Arg(1000000);
BENCHMARK_TEMPLATE(BM_Find, LmdbStore)->Arg(1000000);

}  // namespace

BENCHMARK_MAIN();
