#include "cache/digest_cache.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <numeric>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

#include "cache/sqlite_handles.h"

namespace orvalin {
namespace {

// Raised with every change of the table or of what its columns mean (the
// check digest's algorithm included); a file of another version starts anew.
// 2: the proof may be a comparison token, which an older program would take
// for a SHA-256 and so fail to group with a file it hashed.
constexpr std::int64_t kSchemaVersion = 2;
// OpenDatabase's answer for a file of another schema version; not an SQLite code.
constexpr int kOtherVersion = -1;
constexpr std::int64_t kNanosecondsPerDay = 86'400'000'000'000;
constexpr int kBusyMilliseconds = 3000;

constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS digests("
    " device INTEGER NOT NULL, inode INTEGER NOT NULL, algorithm INTEGER NOT NULL, length INTEGER NOT NULL,"
    " size INTEGER NOT NULL, mtime_ns INTEGER NOT NULL, ctime_ns INTEGER NOT NULL,"
    " content_key BLOB NOT NULL, check_digest BLOB NOT NULL, last_seen INTEGER NOT NULL, seal INTEGER NOT "
    "NULL,"
    " PRIMARY KEY(device, inode, algorithm, length)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS pruned(day INTEGER NOT NULL);";
// Entries are pruned at the first opening of a day, by one pass over the
// table (a tenth of a second at a million entries): an index by age, as
// files made before kept, made every write of a search dearer instead.
constexpr const char* kLayoutSql =
    "SELECT (SELECT count(*) FROM sqlite_master WHERE name = 'digests_by_age') +"
    " (SELECT count(*) = 0 FROM sqlite_master WHERE name = 'pruned')";
constexpr const char* kRelayoutSql =
    "BEGIN IMMEDIATE; DROP INDEX IF EXISTS digests_by_age; CREATE TABLE IF NOT EXISTS pruned(day INTEGER NOT "
    "NULL); COMMIT;";

// One entry per file, algorithm and length: a changed file replaces its old
// entry instead of leaving it behind until it ages out.
constexpr const char* kFindSql =
    "SELECT size, mtime_ns, ctime_ns, content_key, check_digest, last_seen, seal FROM digests"
    " WHERE device = ?1 AND inode = ?2 AND algorithm = ?3 AND length = ?4";
constexpr const char* kRangeSql =
    "SELECT inode, algorithm, length, size, mtime_ns, ctime_ns, content_key, check_digest, last_seen, seal"
    " FROM digests WHERE device = ?1 AND inode BETWEEN ?2 AND ?3";
// Asked files of one device whose inodes lie this close are looked up as one
// range of the table: a step to the next row costs far less than a lookup,
// and files made together have neighbouring inodes.
constexpr std::uint64_t kRangeGap = 16;
constexpr const char* kInsertSql =
    "INSERT OR REPLACE INTO digests(device, inode, algorithm, length, size, mtime_ns, ctime_ns, content_key,"
    " check_digest, last_seen, seal) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";
constexpr const char* kTouchSql =
    "UPDATE digests SET last_seen = ?5 WHERE device = ?1 AND inode = ?2 AND algorithm = ?3 AND length = ?4";
constexpr const char* kEvictSql =
    "DELETE FROM digests WHERE (device, inode, algorithm, length) IN"
    " (SELECT device, inode, algorithm, length FROM digests ORDER BY last_seen LIMIT ?1)";

// FNV-1a over every field of an entry: it tells a damaged entry that SQLite's
// own page checks let through from a sound one; it does not guard against
// anyone writing the file on purpose.
class Seal {
 public:
  Seal& Add(std::int64_t value) {
    for (int shift = 0; shift < 64; shift += 8) Byte(static_cast<std::uint8_t>(value >> shift));
    return *this;
  }
  Seal& Add(std::string_view bytes) {
    Add(static_cast<std::int64_t>(bytes.size()));
    for (const char c : bytes) Byte(static_cast<std::uint8_t>(c));
    return *this;
  }
  std::int64_t Value() const { return static_cast<std::int64_t>(hash_); }

 private:
  void Byte(std::uint8_t byte) { hash_ = (hash_ ^ byte) * 0x100000001b3ull; }
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

std::int64_t SealOf(const DigestCacheKey& key, const CachedDigest& digest) {
  return Seal()
      .Add(static_cast<std::int64_t>(key.file.device))
      .Add(static_cast<std::int64_t>(key.file.inode))
      .Add(key.algorithm)
      .Add(key.compared_length)
      .Add(key.file.size)
      .Add(key.file.mtime_ns)
      .Add(key.file.ctime_ns)
      .Add(digest.content_key)
      .Add(digest.check_digest)
      .Value();
}

void BindIdentity(SqliteStatement& statement, const DigestCacheKey& key) {
  statement.Bind(1, static_cast<std::int64_t>(key.file.device));
  statement.Bind(2, static_cast<std::int64_t>(key.file.inode));
  statement.Bind(3, static_cast<std::int64_t>(key.algorithm));
  statement.Bind(4, key.compared_length);
}

// The primary key's order: neighbouring keys share B-tree pages.
auto IdentityOf(const DigestCacheKey& k) {
  return std::tuple(static_cast<std::int64_t>(k.file.device), static_cast<std::int64_t>(k.file.inode),
                    k.algorithm, k.compared_length);
}

std::int64_t FileBytes(const std::string& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  return error ? 0 : static_cast<std::int64_t>(size);
}

}  // namespace

std::string DigestCacheFolder(const std::string& user_cache_folder) {
  return user_cache_folder.empty() ? std::string() : user_cache_folder + "Orvalin/";
}

class DigestCache::Store {
 public:
  explicit Store(DigestCacheSettings settings)
      : settings_(std::move(settings)), file_(settings_.folder + kDigestCacheFileName) {
    std::error_code error;
    std::filesystem::create_directories(settings_.folder, error);
    if (settings_.folder.empty() || error) {
      Say("Digest cache not used: cannot make the folder \"" + settings_.folder + "\"");
      return;
    }
    Open();
  }

  ~Store() { Flush(); }

  bool Usable() const { return db_.IsOpen(); }

  std::optional<CachedDigest> Find(const DigestCacheKey& key) {
    if (!Usable()) return std::nullopt;
    BindIdentity(find_, key);
    const int code = find_.Step();
    std::optional<CachedDigest> found;
    bool sealed = true;
    if (code == SQLITE_ROW) sealed = TakeRow(find_, 0, key, found);
    find_.Reset();
    if (IsDamagedCode(code) || !sealed) {
      SetAside(sealed ? db_.LastError() : "an entry does not match its seal");
      return std::nullopt;
    }
    if (touched_.size() >= kDigestCacheBatchEntries && !in_read_batch_) Flush();
    return found;
  }

  std::vector<std::optional<CachedDigest>> FindMany(std::span<const DigestCacheKey> keys) {
    std::vector<std::optional<CachedDigest>> found(keys.size());
    if (!Usable()) return found;
    // In key order the pages each lookup needs are the ones the last one
    // read, and one read transaction takes the shared lock once, not per key.
    std::vector<std::uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return IdentityOf(keys[a]) < IdentityOf(keys[b]); });
    in_read_batch_ = db_.Execute("BEGIN") == SQLITE_OK;
    for (std::size_t first = 0; first < order.size() && Usable();) {
      std::size_t last = first + 1;
      const DigestCacheKey& head = keys[order[first]];
      // Unsigned, the difference of two sorted inodes is right even across
      // the sign of their stored form.
      while (last < order.size() && keys[order[last]].file.device == head.file.device &&
             keys[order[last]].file.inode - keys[order[last - 1]].file.inode <= kRangeGap) {
        ++last;
      }
      if (last - first == 1) {
        found[order[first]] = Find(head);
      } else {
        FindRange(keys, std::span(order).subspan(first, last - first), found);
      }
      first = last;
    }
    // After a set-aside the new database has no transaction; the error is moot.
    if (in_read_batch_) db_.Execute("COMMIT");
    in_read_batch_ = false;
    if (touched_.size() >= kDigestCacheBatchEntries) Flush();
    return found;
  }

  // Looks up `run` (indexes into `keys`, in key order, of one device) by
  // one range of inodes, setting `found` for those that have an entry.
  void FindRange(std::span<const DigestCacheKey> keys, std::span<const std::uint32_t> run,
                 std::vector<std::optional<CachedDigest>>& found) {
    const std::int64_t device = static_cast<std::int64_t>(keys[run.front()].file.device);
    range_.Bind(1, device);
    range_.Bind(2, static_cast<std::int64_t>(keys[run.front()].file.inode));
    range_.Bind(3, static_cast<std::int64_t>(keys[run.back()].file.inode));
    std::size_t next = 0;  // the first key of the run not below the row
    bool sealed = true;
    int code = SQLITE_DONE;
    while (sealed && next < run.size() && (code = range_.Step()) == SQLITE_ROW) {
      const auto row =
          std::tuple(device, range_.Int(0), static_cast<std::uint32_t>(range_.Int(1)), range_.Int(2));
      while (next < run.size() && IdentityOf(keys[run[next]]) < row) ++next;
      // The same file may be asked for more than once.
      for (std::size_t k = next; sealed && k < run.size() && IdentityOf(keys[run[k]]) == row; ++k)
        sealed = TakeRow(range_, 3, keys[run[k]], found[run[k]]);
    }
    range_.Reset();
    if (!sealed) {
      SetAside("an entry does not match its seal");
    } else if (IsDamagedCode(code)) {
      SetAside(db_.LastError());
    }
  }

  // The entry in the current row of `statement` (size, times, key, check
  // digest, last seen and seal from column `at` on) as `found` when it is
  // `key`'s own state; false when the row does not match its seal.
  bool TakeRow(const SqliteStatement& statement, int at, const DigestCacheKey& key,
               std::optional<CachedDigest>& found) {
    if (statement.Int(at) != key.file.size || statement.Int(at + 1) != key.file.mtime_ns ||
        statement.Int(at + 2) != key.file.ctime_ns) {
      return true;
    }
    found = CachedDigest{statement.Bytes(at + 3), statement.Bytes(at + 4)};
    if (statement.Int(at + 6) != SealOf(key, *found)) {
      found.reset();
      return false;
    }
    if (statement.Int(at + 5) < Today()) touched_.push_back(key);
    return true;
  }

  bool Remember(const DigestCacheKey& key, const CachedDigest& digest, std::int64_t read_started_ns) {
    const std::int64_t newest = std::max(key.file.mtime_ns, key.file.ctime_ns);
    if (!Usable() || newest > read_started_ns - kDigestCacheSettleNanoseconds) return false;
    pending_.push_back({key, digest});
    if (pending_.size() >= kDigestCacheBatchEntries) Flush();
    return true;
  }

  void Flush() {
    if (!Usable() || (pending_.empty() && touched_.empty())) return;
    int code = WriteBatch();
    if ((code & 0xff) == SQLITE_FULL && Evict() == SQLITE_OK) code = WriteBatch();
    if (IsDamagedCode(code)) SetAside(db_.LastError());
    // Anything else (another process holding the lock too long, a full disk)
    // loses this batch only: those files are read again next time.
    pending_.clear();
    touched_.clear();
    if (code == SQLITE_OK && DatabaseBytes() > settings_.max_bytes / 10 * 9) Evict();
  }

  void Checkpoint() {
    Flush();
    // Passive: readers of other processes are never waited for; what they
    // still need is folded in by a later checkpoint.
    if (Usable()) db_.Execute("PRAGMA wal_checkpoint(PASSIVE)");
  }

  DigestCacheInfo Info() {
    Flush();
    DigestCacheInfo info;
    info.file = file_;
    if (Usable() && db_.QueryInt("SELECT count(*) FROM digests", info.entries) != SQLITE_OK) info.entries = 0;
    info.bytes = FileBytes(file_) + FileBytes(file_ + "-wal");
    return info;
  }

  bool Clear() {
    pending_.clear();
    touched_.clear();
    if (!Usable()) return false;
    if (db_.Execute("DELETE FROM digests") != SQLITE_OK) return false;
    // Giving the space back needs the log folded in first; another process
    // reading at that moment only keeps the file at its size.
    db_.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
    db_.Execute("VACUUM");
    db_.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
    return true;
  }

 private:
  struct Pending {
    DigestCacheKey key;
    CachedDigest digest;
  };

  void Say(const std::string& line) {
    if (settings_.log) settings_.log(line);
  }

  std::int64_t Today() const { return settings_.clock() / kNanosecondsPerDay; }

  void Open() {
    int code = OpenDatabaseWhenFree();
    if (code == kOtherVersion) {
      // Another version's entries may mean something else; its file is kept
      // for that version's program rather than emptied under it.
      CloseDatabase();
      const std::string aside = file_ + ".version" + std::to_string(other_version_);
      MoveAside(aside);
      Say("Digest cache " + file_ + " was made by another version (" + std::to_string(other_version_) +
          "); set aside as " + aside + " and started anew");
      code = OpenDatabaseWhenFree();
    }
    if (IsDamagedCode(code)) {
      SetAside(db_.LastError());
      return;
    }
    if (code != SQLITE_OK) {
      Say("Digest cache not used: " + file_ + ": " + db_.LastError());
      CloseDatabase();
    }
  }

  // Two processes making the same new file can each wait for the other's
  // lock while switching it to WAL; SQLite answers one of them "busy" at once
  // rather than deadlock, without calling the busy handler. That one starts
  // over after a pause, within the same bound as any other wait.
  int OpenDatabaseWhenFree() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyMilliseconds);
    for (int attempt = 1;; ++attempt) {
      const int code = OpenDatabase();
      if ((code & 0xff) != SQLITE_BUSY && (code & 0xff) != SQLITE_LOCKED) return code;
      if (std::chrono::steady_clock::now() >= give_up) return code;
      CloseDatabase();
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(attempt, 20) * 5));
    }
  }

  int OpenDatabase() {
    int code = db_.Open(file_);
    if (code != SQLITE_OK) return code;
    db_.SetBusyTimeout(kBusyMilliseconds);
    // WAL lets one process read while another writes; NORMAL syncing may lose
    // the last batches at a power cut, never the file's consistency.
    if ((code = db_.Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                            // No mapping of the file: its pages would count in the
                            // search's resident memory; lookups in key order read
                            // each page once anyway.
                            "PRAGMA journal_size_limit = 4194304;"
                            // A search writes a million entries in batches that touch
                            // the same pages again and again: folding the log into the
                            // file once at its end (Checkpoint) writes each page once
                            // instead of every 4 MiB of log.
                            "PRAGMA wal_autocheckpoint = 16384")) != SQLITE_OK) {
      return code;
    }
    std::int64_t version = 0;
    if ((code = db_.QueryInt("PRAGMA user_version", version)) != SQLITE_OK) return code;
    if (version != kSchemaVersion && version != 0) {
      other_version_ = version;
      return kOtherVersion;
    }
    if (version != kSchemaVersion) {
      // A new file. Another process may be making it at this moment and have
      // written entries already: create only what is missing, never drop.
      std::string sql = "BEGIN IMMEDIATE; ";
      sql += kCreateSql;
      sql += "PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
      if ((code = db_.Execute(sql.c_str())) != SQLITE_OK) {
        db_.Execute("ROLLBACK");
        return code;
      }
    }
    std::int64_t page_size = 4096;
    if ((code = db_.QueryInt("PRAGMA page_size", page_size)) != SQLITE_OK) return code;
    const std::string bound = "PRAGMA max_page_count = " + std::to_string(settings_.max_bytes / page_size);
    if ((code = db_.Execute(bound.c_str())) != SQLITE_OK) return code;
    if ((code = db_.Prepare(kFindSql, find_)) != SQLITE_OK ||
        (code = db_.Prepare(kInsertSql, insert_)) != SQLITE_OK ||
        (code = db_.Prepare(kTouchSql, touch_)) != SQLITE_OK ||
        (code = db_.Prepare(kRangeSql, range_)) != SQLITE_OK) {
      return code;
    }
    std::int64_t to_change = 0;
    if ((code = db_.QueryInt(kLayoutSql, to_change)) != SQLITE_OK) return code;
    if (to_change != 0 && (code = db_.Execute(kRelayoutSql)) != SQLITE_OK) {
      // Busy: done at a later opening; the cache works meanwhile.
      db_.Execute("ROLLBACK");
      if (IsDamagedCode(code)) return code;
    }
    return PruneOncePerDay();
  }

  // A busy database, or one still of the older layout, is pruned next time.
  int PruneOncePerDay() {
    std::int64_t pruned_day = 0;
    if (db_.QueryInt("SELECT max(day) FROM pruned", pruned_day) == SQLITE_OK && pruned_day >= Today())
      return SQLITE_OK;
    const std::string prune = "BEGIN IMMEDIATE; DELETE FROM digests WHERE last_seen < " +
                              std::to_string(Today() - kDigestCacheKeepDays) +
                              "; DELETE FROM pruned; INSERT INTO pruned(day) VALUES(" +
                              std::to_string(Today()) + "); COMMIT;";
    const int code = db_.Execute(prune.c_str());
    if (code == SQLITE_OK) return code;
    db_.Execute("ROLLBACK");
    return IsDamagedCode(code) ? code : SQLITE_OK;
  }

  void CloseDatabase() {
    find_ = SqliteStatement();
    insert_ = SqliteStatement();
    touch_ = SqliteStatement();
    range_ = SqliteStatement();
    db_.Close();
  }

  // Moves a damaged file out of the way and starts an empty one; a second
  // damage in one run turns the cache off rather than loop.
  void SetAside(const std::string& reason) {
    CloseDatabase();
    pending_.clear();
    touched_.clear();
    if (set_aside_) return;
    set_aside_ = true;
    const std::string damaged = file_ + ".damaged";
    MoveAside(damaged);
    Say("Digest cache " + file_ + " was damaged (" + reason + "); set aside as " + damaged +
        " and started anew");
    if (OpenDatabaseWhenFree() != SQLITE_OK) CloseDatabase();
  }

  void MoveAside(const std::string& aside) {
    std::error_code error;
    std::filesystem::rename(file_, aside, error);
    // The log and the shared-memory index belong to the file moved aside.
    std::filesystem::remove(file_ + "-wal", error);
    std::filesystem::remove(file_ + "-shm", error);
  }

  int WriteBatch() {
    int code = db_.Execute("BEGIN IMMEDIATE");
    if (code != SQLITE_OK) return code;
    code = SQLITE_DONE;
    const std::int64_t today = Today();
    // Files come in folder order, their inodes in no order; sorted, each
    // insert lands next to the last one.
    std::sort(pending_.begin(), pending_.end(),
              [](const Pending& a, const Pending& b) { return IdentityOf(a.key) < IdentityOf(b.key); });
    for (const Pending& entry : pending_) {
      BindIdentity(insert_, entry.key);
      insert_.Bind(5, entry.key.file.size);
      insert_.Bind(6, entry.key.file.mtime_ns);
      insert_.Bind(7, entry.key.file.ctime_ns);
      insert_.Bind(8, entry.digest.content_key);
      insert_.Bind(9, entry.digest.check_digest);
      insert_.Bind(10, today);
      insert_.Bind(11, SealOf(entry.key, entry.digest));
      code = insert_.Step();
      insert_.Reset();
      if (code != SQLITE_DONE) break;
    }
    for (std::size_t i = 0; i < touched_.size() && code == SQLITE_DONE; ++i) {
      BindIdentity(touch_, touched_[i]);
      touch_.Bind(5, today);
      code = touch_.Step();
      touch_.Reset();
    }
    if (code != SQLITE_DONE) {
      db_.Execute("ROLLBACK");
      return code;
    }
    code = db_.Execute("COMMIT");
    if (code != SQLITE_OK) db_.Execute("ROLLBACK");
    return code;
  }

  std::int64_t DatabaseBytes() {
    std::int64_t pages = 0, page_size = 0;
    if (db_.QueryInt("PRAGMA page_count", pages) != SQLITE_OK ||
        db_.QueryInt("PRAGMA page_size", page_size) != SQLITE_OK) {
      return 0;
    }
    return pages * page_size;
  }

  // Drops the least recently seen quarter; freed pages are reused by later
  // entries, so the file stays below the bound.
  int Evict() {
    std::int64_t entries = 0;
    int code = db_.QueryInt("SELECT count(*) FROM digests", entries);
    if (code != SQLITE_OK) return code;
    SqliteStatement evict;
    if ((code = db_.Prepare(kEvictSql, evict)) != SQLITE_OK) return code;
    evict.Bind(1, std::max<std::int64_t>(entries / 4, 1));
    code = evict.Step();
    return code == SQLITE_DONE ? SQLITE_OK : code;
  }

  DigestCacheSettings settings_;
  std::string file_;
  SqliteDatabase db_;
  SqliteStatement find_, insert_, touch_, range_;
  std::vector<Pending> pending_;
  std::vector<DigestCacheKey> touched_;
  bool set_aside_ = false;
  std::int64_t other_version_ = 0;
  bool in_read_batch_ = false;
};

DigestCache::DigestCache(DigestCacheSettings settings)
    : store_(std::make_unique<Store>(std::move(settings))) {}

DigestCache::~DigestCache() = default;

bool DigestCache::Usable() const {
  std::lock_guard lock(mutex_);
  return store_->Usable();
}

std::optional<CachedDigest> DigestCache::Find(const DigestCacheKey& key) {
  std::lock_guard lock(mutex_);
  return store_->Find(key);
}

std::vector<std::optional<CachedDigest>> DigestCache::FindMany(std::span<const DigestCacheKey> keys) {
  std::lock_guard lock(mutex_);
  return store_->FindMany(keys);
}

bool DigestCache::Remember(const DigestCacheKey& key, const CachedDigest& digest,
                           std::int64_t read_started_ns) {
  std::lock_guard lock(mutex_);
  return store_->Remember(key, digest, read_started_ns);
}

void DigestCache::Flush() {
  std::lock_guard lock(mutex_);
  store_->Flush();
}

void DigestCache::Checkpoint() {
  std::lock_guard lock(mutex_);
  store_->Checkpoint();
}

DigestCacheInfo DigestCache::Info() {
  std::lock_guard lock(mutex_);
  return store_->Info();
}

bool DigestCache::Clear() {
  std::lock_guard lock(mutex_);
  return store_->Clear();
}

}  // namespace orvalin
