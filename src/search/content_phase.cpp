#include "search/content_phase.h"

#include <algorithm>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "hash/file_digest.h"
#include "hash/hash_status.h"
#include "tags/media_tags.h"

namespace orvalin {
namespace {

bool NeedsVerification(HashAlgorithm algorithm) {
  return algorithm == HashAlgorithm::kCrc32 || algorithm == HashAlgorithm::kCrc32b ||
         algorithm == HashAlgorithm::kAdler32;
}

// The tag sources that `path`'s extension names among `wanted`.
WantedTagSources SourcesFor(std::string_view path, WantedTagSources wanted) {
  const std::string_view name = LastPathComponent(path);
  const std::size_t dot = name.rfind('.');
  WantedTagSources sources;
  if (dot == std::string_view::npos) return sources;
  std::string extension(name.substr(dot));
  for (char& c : extension) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  sources.mp3 = wanted.mp3 && extension == ".MP3";
  sources.ogg = wanted.ogg && extension == ".OGG";
  sources.wma = wanted.wma && extension == ".WMA";
  return sources;
}

void ReadTags(TSearchFilesData& record, WantedTagSources wanted) {
  const WantedTagSources sources = SourcesFor(record.FullPath, wanted);
  if (!sources.mp3 && !sources.ogg && !sources.wma) return;
  // Strings a source does not store keep their values.
  MediaTags tags = record.MediaTags ? *record.MediaTags : MediaTags{};
  ReadMediaTags(record.FullPath, sources, tags);
  record.MediaTags = ShareTags(std::move(tags));
}

struct Job {
  TSearchFilesData* record;
  Digest128* verification;  // null when not wanted
  bool digest;              // false: quick mode found no other file of this length
};

}  // namespace

std::int64_t DigestedLength(std::int64_t size, std::int64_t content_limit) {
  return content_limit > 0 ? std::min(size, content_limit + 1) : size;
}

void RunContentPhase(const SearchCriteria& criteria, const ContentPassOptions& options, SearchFileList& files,
                     SearchFileList& named, ContentVerification& verification, SearchMonitor& monitor) {
  const bool verify = criteria.MatchByContents && NeedsVerification(criteria.ContentAlgorithm);
  verification.files.assign(verify ? files.size() : 0, Digest128{});
  verification.named.assign(verify && criteria.SearchOnlyForFiles ? named.size() : 0, Digest128{});

  // Work list in list order: the scanned rows, then the marked named rows.
  std::vector<Job> jobs;
  jobs.reserve(files.size());
  std::vector<bool> is_named;
  for (std::size_t i = 0; i < files.size(); ++i) {
    jobs.push_back({&files[i].Data, verify ? &verification.files[i] : nullptr, criteria.MatchByContents});
  }
  const std::size_t scanned_jobs = jobs.size();
  if (criteria.SearchOnlyForFiles) {
    for (std::size_t n = 0; n < named.size(); ++n) {
      if (named[n].Marked) {
        jobs.push_back({&named[n].Data, verify ? &verification.named[n] : nullptr, criteria.MatchByContents});
      }
    }
  }

  if (options.quick && criteria.MatchByContents) {
    // A key is worth making only when another file could have the same one.
    const std::int64_t limit = criteria.ContentLimit;
    std::unordered_map<std::int64_t, std::uint32_t> scanned_lengths;
    scanned_lengths.reserve(scanned_jobs);
    for (std::size_t j = 0; j < scanned_jobs; ++j) ++scanned_lengths[DigestedLength(jobs[j].record->Size, limit)];
    if (!criteria.SearchOnlyForFiles) {
      for (Job& job : jobs) job.digest = scanned_lengths[DigestedLength(job.record->Size, limit)] > 1;
    } else {
      std::unordered_set<std::int64_t> named_lengths;
      for (std::size_t j = scanned_jobs; j < jobs.size(); ++j) {
        named_lengths.insert(DigestedLength(jobs[j].record->Size, limit));
      }
      for (std::size_t j = 0; j < jobs.size(); ++j) {
        const std::int64_t length = DigestedLength(jobs[j].record->Size, limit);
        jobs[j].digest = j < scanned_jobs ? named_lengths.contains(length) : scanned_lengths.contains(length);
      }
    }
  }

  const WantedTagSources scanned_sources = WantedSourcesForChoices(criteria.TagChoices);
  const bool any_scanned_tags = scanned_sources.mp3 || scanned_sources.ogg || scanned_sources.wma;
  FileDigestRequest request;
  request.algorithm = criteria.ContentAlgorithm;
  if (criteria.ContentLimit > 0) request.last_position = static_cast<std::uint64_t>(criteria.ContentLimit);
  request.want_verification = verify;
  request.stop = &monitor.Control.StopFlag();

  std::atomic<std::size_t> next{0};
  auto work = [&] {
    FileDigestRequest my_request = request;
    while (true) {
      if (monitor.Control.ShouldStop()) return;
      const std::size_t j = next.fetch_add(1);
      if (j >= jobs.size()) return;
      Job& job = jobs[j];
      TSearchFilesData& record = *job.record;
      monitor.ContentBar.Position.fetch_add(1, std::memory_order_relaxed);
      monitor.SetCurrentItem(record.FullPath);
      const bool named_row = j >= scanned_jobs;
      if (!named_row) record.OperationMark = 0;
      if (named_row) {
        ReadTags(record, WantedTagSources::All());
      } else if (any_scanned_tags) {
        ReadTags(record, scanned_sources);
      }
      record.ContentKey.clear();
      if (!job.digest) continue;
      FileDigest digest = DigestFile(record.FullPath, my_request);
      if (digest.stopped) return;  // the key stays empty, as for rows never reached
      if (digest.status == HashStatus::kOk) {
        for (char& c : digest.text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        record.ContentKey = "$ " + digest.text;
        if (job.verification) *job.verification = digest.verification;
      } else {
        record.ContentKey = "Error: " + std::string(HashErrorText(digest.status));
      }
    }
  };

  unsigned threads = options.threads;
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  // Without contents there is at most tag reading to do; one thread keeps it simple.
  if (!criteria.MatchByContents) threads = 1;
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(jobs.size(), 1)));
  std::vector<std::jthread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
}

}  // namespace orvalin
