// The digest cache as the content pass of a search sees it: the memory the
// pass asks before reading a file and tells after (search/digest_memory.h).
// Shared by every search of a process; thread-safe as the cache is.
#pragma once

#include <memory>
#include <string>

#include "cache/digest_cache.h"
#include "search/digest_memory.h"

namespace orvalin {

class SearchDigestMemory : public DigestMemory {
 public:
  explicit SearchDigestMemory(DigestCacheSettings settings) : cache_(std::move(settings)) {}

  std::vector<std::optional<KnownDigest>> Recall(std::span<const DigestQuestion> questions) override;
  void Remember(std::span<const DigestToRemember> digests) override;
  void Flush() override { cache_.Flush(); }

  DigestCache& Cache() { return cache_; }

 private:
  DigestCache cache_;
};

// The memory for the user's cache folder (`user_cache_folder` as
// CacheFolder gives it); its log lines go to `log`. None when that folder is
// unknown or the cache cannot be opened: the search then reads every file.
std::shared_ptr<SearchDigestMemory> OpenUserDigestMemory(const std::string& user_cache_folder,
                                                         std::function<void(const std::string&)> log);

}  // namespace orvalin
