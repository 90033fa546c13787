// The digest cache as the content pass of a search sees it: the memory the
// pass asks before reading a file and tells after (search/digest_memory.h).
// Shared by every search of a process; thread-safe as the cache is.
//
// What the pass tells is written by a thread of its own, so that the next
// batch of files is read while the last one is stored; at most two batches
// wait, so a slow disk slows the search instead of filling its memory. A
// process killed with batches waiting loses those batches only: their files
// are read again next time.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cache/digest_cache.h"
#include "cache/unstable_mounts.h"
#include "search/digest_memory.h"

namespace orvalin {

class SearchDigestMemory : public DigestMemory {
 public:
  // Files on `unstable` devices are neither answered for nor stored.
  explicit SearchDigestMemory(DigestCacheSettings settings,
                              UnstableMounts unstable = UnstableMounts::OfThisProcess())
      : cache_(std::move(settings)), unstable_(std::move(unstable)) {}
  ~SearchDigestMemory() override;  // writes what waits

  std::vector<std::optional<KnownDigest>> Recall(std::span<const DigestQuestion> questions) override;
  void Remember(std::span<const DigestToRemember> digests) override;
  // Waits until everything told is written, then folds the log in.
  void Flush() override;

  DigestCache& Cache() { return cache_; }
  const UnstableMounts& Unstable() const { return unstable_; }

 private:
  struct Entry {
    DigestCacheKey key;
    CachedDigest digest;
    std::int64_t read_started_ns = 0;
  };
  using Batch = std::vector<Entry>;

  void WriteBatches(std::stop_token stop);

  DigestCache cache_;
  const UnstableMounts unstable_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::vector<Batch> waiting_;
  bool writing_ = false;
  std::jthread writer_;  // started with the first batch; stopped first on destruction
};

// The memory for the user's cache folder (`user_cache_folder` as
// CacheFolder gives it); its log lines go to `log`. None when that folder is
// unknown or the cache cannot be opened: the search then reads every file.
std::shared_ptr<SearchDigestMemory> OpenUserDigestMemory(const std::string& user_cache_folder,
                                                         std::function<void(const std::string&)> log);

}  // namespace orvalin
