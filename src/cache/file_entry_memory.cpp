/*
 * Stores and recalls a similarity search's per-file entries through the digest cache. Each entry
 * is keyed by the file's state, this memory's algorithm id and kEntryLength, and kept as the
 * content key with an empty check digest.
 */
#include "cache/file_entry_memory.h"

namespace orvalin {

std::vector<std::optional<std::string>> FileEntryMemory::Recall(std::span<const DigestedFileState> states) {
  std::vector<DigestCacheKey> keys;
  keys.reserve(states.size());
  for (const DigestedFileState& state : states) keys.push_back({state, algorithm_, kEntryLength});
  std::vector<std::optional<std::string>> answers;
  answers.reserve(states.size());
  for (std::optional<CachedDigest>& found : cache_.FindMany(keys)) {
    // Takes only the content key from each hit. FindMany keeps the order of its keys, so answer k
    // belongs to states[k].
    answers.push_back(found ? std::optional<std::string>(std::move(found->content_key)) : std::nullopt);
  }
  return answers;
}

void FileEntryMemory::Remember(const DigestedFileState& before, const DigestedFileState& after,
                               const std::string& entry, std::int64_t read_started_ns) {
  // An empty entry is never kept. An entry is filed under the state after the read, which a later
  // Recall compares against.
  if (entry.empty() || !DigestWorthRemembering(before, after, read_started_ns)) return;
  cache_.Remember({after, algorithm_, kEntryLength}, {entry, {}}, read_started_ns);
}

std::shared_ptr<FileEntryMemory> OpenUserFileEntryMemory(const std::string& user_cache_folder,
                                                         std::uint32_t algorithm,
                                                         std::function<void(const std::string&)> log) {
  const std::string folder = DigestCacheFolder(user_cache_folder);
  // An unknown cache folder, or a cache that will not open, gives null rather than an unusable
  // memory.
  if (folder.empty()) return nullptr;
  DigestCacheSettings settings;
  settings.folder = folder;
  settings.log = std::move(log);
  auto memory = std::make_shared<FileEntryMemory>(std::move(settings), algorithm);
  if (!memory->Usable()) return nullptr;
  return memory;
}

}  // namespace orvalin
