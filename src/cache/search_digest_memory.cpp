/*
 * Answers the content pass's questions from the digest cache and hands what it learns to a
 * background writer thread. Recall skips questions on unstable devices, looks the rest up in one
 * FindMany call and puts each hit back at its question's position. Remember queues one batch per
 * call under mutex_ and starts the writer with the first batch. WriteBatches stores and flushes
 * each batch in turn, while Flush and the destructor wait on changed_ until the queue is empty and
 * no batch is being written.
 */
#include "cache/search_digest_memory.h"

#include <cstring>

namespace orvalin {
namespace {

// The key joins the file's device, inode, size and both times with the algorithm and the compared
// length, so a change to any of them misses, and so does a digest taken over a different prefix.
DigestCacheKey KeyOf(const DigestQuestion& question) {
  const DigestedFileState& f = question.file;
  return {{f.device, f.inode, f.size, f.mtime_ns, f.ctime_ns},
          static_cast<std::uint32_t>(question.algorithm),
          question.compared_length};
}

// Empty for a key kept without its proof.
std::string BytesOf(const std::optional<CheckDigest>& check) {
  if (!check) return {};
  return std::string(reinterpret_cast<const char*>(check->bytes.data()), check->bytes.size());
}

}  // namespace

std::vector<std::optional<KnownDigest>> SearchDigestMemory::Recall(
    std::span<const DigestQuestion> questions) {
  std::vector<DigestCacheKey> keys;
  std::vector<std::size_t> asked;  // the question of each key
  keys.reserve(questions.size());
  for (std::size_t i = 0; i < questions.size(); ++i) {
    if (unstable_.Contains(questions[i].file.device)) continue;
    keys.push_back(KeyOf(questions[i]));
    asked.push_back(i);
  }
  std::vector<std::optional<CachedDigest>> found = keys.empty() ? decltype(found){} : cache_.FindMany(keys);
  std::vector<std::optional<KnownDigest>> known(questions.size());
  for (std::size_t k = 0; k < found.size(); ++k) {
    const std::size_t i = asked[k];
    if (!found[k]) continue;
    const std::string& check = found[k]->check_digest;
    // An entry of another check digest's width is not this one's proof.
    if (!check.empty() && check.size() != CheckDigest{}.bytes.size()) continue;
    KnownDigest digest;
    digest.text = std::move(found[k]->content_key);
    if (!check.empty()) {
      digest.check.emplace();
      std::memcpy(digest.check->bytes.data(), check.data(), check.size());
    }
    known[i] = std::move(digest);
  }
  return known;
}

SearchDigestMemory::~SearchDigestMemory() {
  if (!writer_.joinable()) return;
  writer_.request_stop();
  writer_.join();  // the writer empties the queue first
}

void SearchDigestMemory::Remember(std::span<const DigestToRemember> digests) {
  Batch batch;
  batch.reserve(digests.size());
  for (const DigestToRemember& entry : digests) {
    if (unstable_.Contains(entry.question.file.device)) continue;
    batch.push_back(
        {KeyOf(entry.question), {entry.digest.text, BytesOf(entry.digest.check)}, entry.read_started_ns});
  }
  if (batch.empty()) return;
  std::unique_lock lock(mutex_);
  if (!writer_.joinable()) writer_ = std::jthread([this](std::stop_token stop) { WriteBatches(stop); });
  // Back-pressure: with batches B and C waiting while A is being written, a caller bringing D
  // blocks here until the writer takes B.
  changed_.wait(lock, [this] { return waiting_.size() < 2; });
  waiting_.push_back(std::move(batch));
  changed_.notify_all();
}

void SearchDigestMemory::Flush() {
  {
    std::unique_lock lock(mutex_);
    // Waits on writing_ as well as the queue because WriteBatches takes a batch off waiting_
    // before storing it; watching the queue alone could checkpoint before that batch is written.
    changed_.wait(lock, [this] { return waiting_.empty() && !writing_; });
  }
  cache_.Checkpoint();
}

void SearchDigestMemory::WriteBatches(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, stop, [this] { return !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopped with nothing left
    Batch batch = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    writing_ = true;
    // Unlocked while storing so that Remember can queue the next batch in the meantime.
    lock.unlock();
    for (const Entry& entry : batch) cache_.Remember(entry.key, entry.digest, entry.read_started_ns);
    // One transaction for the whole batch.
    cache_.Flush();
    lock.lock();
    writing_ = false;
    // Wakes both Remember callers waiting for room and Flush callers waiting for the writer to go
    // idle.
    changed_.notify_all();
  }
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
