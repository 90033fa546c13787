// What a similar-pictures search remembers of each picture between searches,
// kept in the digest cache (cache/digest_cache.h) under the file's state, so
// that a second search decodes nothing that did not change: the format, the
// upright size and the fingerprint of a decoded picture, or the reason a
// damaged one was skipped.
//
// Entries are kept as cache/file_entry_memory.h keeps them. Thread-safe as
// the cache is.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cache/file_entry_memory.h"
#include "pictures/picture_decoder.h"
#include "search/digest_memory.h"

namespace orvalin {

// "PIC1": outside the hash engine's ids (257-277); a new fingerprint takes a new one.
inline constexpr std::uint32_t kPictureCacheAlgorithm = 0x50494331;
inline constexpr std::int64_t kPictureCacheLength = FileEntryMemory::kEntryLength;

class PictureMemory {
 public:
  explicit PictureMemory(DigestCacheSettings settings)
      : entries_(std::move(settings), kPictureCacheAlgorithm) {}

  bool Usable() const { return entries_.Usable(); }
  // One answer per state, in order: a decoded or damaged picture's result, or none.
  std::vector<std::optional<PictureReadResult>> Recall(std::span<const DigestedFileState> states);
  // Keeps a decoded or damaged picture's result (others are dropped) unless
  // the file is too fresh: its state before and after the read must match.
  void Remember(const DigestedFileState& before, const DigestedFileState& after,
                const PictureReadResult& result, std::int64_t read_started_ns);
  // Writes what is kept and folds the log in: once at the end of a search.
  void Flush() { entries_.Flush(); }
  // The entries themselves, for cache/remembered_reads.h.
  FileEntryMemory& Entries() { return entries_; }

 private:
  FileEntryMemory entries_;
};

// The bytes an entry keeps, and back (none for bytes that are not an entry).
std::string EncodePictureEntry(const PictureReadResult& result);
std::optional<PictureReadResult> DecodePictureEntry(std::string_view bytes);

// The memory in the user's cache folder (as CacheFolder gives it); none when
// that folder is unknown or the cache cannot be opened.
std::shared_ptr<PictureMemory> OpenUserPictureMemory(const std::string& user_cache_folder,
                                                     std::function<void(const std::string&)> log);

}  // namespace orvalin
