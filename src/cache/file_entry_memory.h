// What a similarity search remembers of each file between searches (a
// picture's or a recording's fingerprint and facts, or why it was skipped),
// kept in the digest cache (cache/digest_cache.h) under the file's state, so
// that a second search decodes nothing that did not change. The entries are
// bytes the search encodes itself.
//
// Entries share the cache's table, its seals, its pruning and its bound: they
// sit under an algorithm id no hash algorithm has (one per kind of entry) and
// a length no digest covers, so they can never be taken for a digest nor a
// digest for them. Thread-safe as the cache is.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cache/digest_cache.h"
#include "search/digest_memory.h"

namespace orvalin {

class FileEntryMemory {
 public:
  // `algorithm`: outside the hash engine's ids (257-277); a new entry layout takes a new one.
  FileEntryMemory(DigestCacheSettings settings, std::uint32_t algorithm)
      : cache_(std::move(settings)), algorithm_(algorithm) {}

  bool Usable() const { return cache_.Usable(); }
  // One answer per state, in order: the entry kept for it, or none.
  std::vector<std::optional<std::string>> Recall(std::span<const DigestedFileState> states);
  // Keeps a non-empty entry unless the file is too fresh: its state before
  // and after the read must match.
  void Remember(const DigestedFileState& before, const DigestedFileState& after, const std::string& entry,
                std::int64_t read_started_ns);
  // Writes what is kept and folds the log in: once at the end of a search.
  void Flush() { cache_.Checkpoint(); }

  static constexpr std::int64_t kEntryLength = -1;

 private:
  DigestCache cache_;
  std::uint32_t algorithm_;
};

// The memory in the user's cache folder (as CacheFolder gives it); none when
// that folder is unknown or the cache cannot be opened.
std::shared_ptr<FileEntryMemory> OpenUserFileEntryMemory(const std::string& user_cache_folder,
                                                         std::uint32_t algorithm,
                                                         std::function<void(const std::string&)> log);

}  // namespace orvalin
