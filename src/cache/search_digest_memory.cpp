#include "cache/search_digest_memory.h"

#include <cstring>

namespace orvalin {
namespace {

DigestCacheKey KeyOf(const DigestQuestion& question) {
  const DigestedFileState& f = question.file;
  return {{f.device, f.inode, f.size, f.mtime_ns, f.ctime_ns},
          static_cast<std::uint32_t>(question.algorithm),
          question.compared_length};
}

std::string BytesOf(const CheckDigest& check) {
  return std::string(reinterpret_cast<const char*>(check.bytes.data()), check.bytes.size());
}

}  // namespace

std::vector<std::optional<KnownDigest>> SearchDigestMemory::Recall(
    std::span<const DigestQuestion> questions) {
  std::vector<DigestCacheKey> keys;
  keys.reserve(questions.size());
  for (const DigestQuestion& question : questions) keys.push_back(KeyOf(question));
  std::vector<std::optional<CachedDigest>> found = cache_.FindMany(keys);
  std::vector<std::optional<KnownDigest>> known(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    // An entry of another check digest's width is not this one's proof.
    if (!found[i] || found[i]->check_digest.size() != CheckDigest{}.bytes.size()) continue;
    KnownDigest digest;
    digest.text = std::move(found[i]->content_key);
    std::memcpy(digest.check.bytes.data(), found[i]->check_digest.data(), digest.check.bytes.size());
    known[i] = std::move(digest);
  }
  return known;
}

void SearchDigestMemory::Remember(std::span<const DigestToRemember> digests) {
  for (const DigestToRemember& entry : digests) {
    cache_.Remember(KeyOf(entry.question), {entry.digest.text, BytesOf(entry.digest.check)},
                    entry.read_started_ns);
  }
  // One transaction for the whole batch.
  cache_.Flush();
}

std::shared_ptr<SearchDigestMemory> OpenUserDigestMemory(const std::string& user_cache_folder,
                                                         std::function<void(const std::string&)> log) {
  const std::string folder = DigestCacheFolder(user_cache_folder);
  if (folder.empty()) return nullptr;
  DigestCacheSettings settings;
  settings.folder = folder;
  settings.log = std::move(log);
  auto memory = std::make_shared<SearchDigestMemory>(std::move(settings));
  if (!memory->Cache().Usable()) return nullptr;
  return memory;
}

}  // namespace orvalin
