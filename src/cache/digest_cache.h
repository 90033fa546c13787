// A memory of content digests kept between searches, so that a file searched
// again unchanged is not read again.
//
// An entry belongs to one physical file state (DigestedFileState, in
// search/digest_memory.h) and to the algorithm and the compared length (bytes
// from the start) its key was made for; any difference misses. It holds what a search needs without reading
// the file: the algorithm's key and the check digest that proves groups. An entry is taken only when the
// file's newer time (modification or status change) lies at least two seconds before its read began, since a
// file written in the same clock tick as it was read could change again without changing its state.
//
// The store is an SQLite database in WAL mode (digests.sqlite in the given
// folder), shared by every process of the user: each batch of entries is one
// transaction, so a process killed at any point leaves whole entries only, and
// readers never wait for a writer. Every entry carries a seal over its fields;
// a database SQLite reports as damaged, or an entry whose seal does not match,
// makes the cache set the file aside as digests.sqlite.damaged and start anew,
// with one log line. Entries not seen for 90 days are pruned at the first
// opening of a day; the database never grows past its byte bound (256 MiB by
// default, about two million entries of 32-bit keys): near the bound the
// least recently seen quarter is dropped.
//
// The cache is an aid, never a requirement: when the folder cannot be made or
// the database opened, or another process holds the write lock too long, it
// forgets instead of failing. One object may be used by several threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "search/digest_memory.h"

namespace orvalin {

struct DigestCacheKey {
  DigestedFileState file;
  std::uint32_t algorithm = 0;  // engine id of the key's algorithm
  std::int64_t compared_length = 0;
};

struct CachedDigest {
  std::string content_key;  // the algorithm's digest as the search keeps it
  // What proves groups: a SHA-256 of the compared bytes, or the token of a
  // run of files compared equal side by side; empty when only the key was
  // kept (the file had no other of its length to be proven equal to).
  std::string check_digest;
  bool operator==(const CachedDigest&) const = default;
};

struct DigestCacheInfo {
  std::int64_t entries = 0;
  std::int64_t bytes = 0;  // the database and its write-ahead log on disk
  std::string file;
};

struct DigestCacheSettings {
  std::string folder;  // created when missing
  // Receives the one line said when the cache is set aside or cannot be used.
  std::function<void(const std::string&)> log;
  // Nanoseconds since 1970; replaceable so that ages can be tested.
  std::function<std::int64_t()> clock = FileClockNanoseconds;
  std::int64_t max_bytes = std::int64_t{256} << 20;
};

inline constexpr std::int64_t kDigestCacheSettleNanoseconds = kDigestSettleNanoseconds;
inline constexpr int kDigestCacheKeepDays = 90;
inline constexpr const char* kDigestCacheFileName = "digests.sqlite";
// Entries written in one transaction: as many as a search asks about at once.
inline constexpr std::size_t kDigestCacheBatchEntries = 8192;

// "<cache home>Orvalin/" for the user's cache folder ($XDG_CACHE_HOME or
// ~/.cache, ending in "/"); "" when that is "".
std::string DigestCacheFolder(const std::string& user_cache_folder);

class DigestCache {
 public:
  explicit DigestCache(DigestCacheSettings settings);
  ~DigestCache();  // writes what is pending
  DigestCache(const DigestCache&) = delete;
  DigestCache& operator=(const DigestCache&) = delete;

  // False when the cache could not be opened; it then finds and keeps nothing.
  bool Usable() const;

  std::optional<CachedDigest> Find(const DigestCacheKey& key);
  // The same as Find for each key, much faster for many keys at once (as a
  // search asks): results in the order of `keys`.
  std::vector<std::optional<CachedDigest>> FindMany(std::span<const DigestCacheKey> keys);
  // Queues an entry for the next write (every kDigestCacheBatchEntries, on Flush and on
  // destruction). False when the file is too fresh to be remembered
  // (`read_started_ns` is when its read began) or the cache is not usable.
  bool Remember(const DigestCacheKey& key, const CachedDigest& digest, std::int64_t read_started_ns);
  void Flush();
  // Flushes, then folds the write-ahead log into the database file: once at
  // the end of a search rather than every few megabytes of log.
  void Checkpoint();

  DigestCacheInfo Info();
  // Forgets every entry and gives the space back; false when it could not.
  bool Clear();

 private:
  class Store;

  mutable std::mutex mutex_;
  std::unique_ptr<Store> store_;
};

}  // namespace orvalin
