#include "search/content_phase.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "hash/file_digest.h"
#include "hash/hash_status.h"
#include "platform/unique_fd.h"
#include "search/comparison_token.h"
#include "search/content_work_list.h"
#include "search/digest_memory.h"
#include "search/lockstep_comparison.h"
#include "search/small_file_digests.h"
#include "tags/media_tags.h"
#include "text/ascii_case.h"

namespace orvalin {
namespace {

// The tag sources that `path`'s extension names among `wanted`.
WantedTagSources SourcesFor(std::string_view path, WantedTagSources wanted) {
  const std::string_view name = LastPathComponent(path);
  const std::size_t dot = name.rfind('.');
  WantedTagSources sources;
  if (dot == std::string_view::npos) return sources;
  const std::string extension = AsciiUpper(name.substr(dot));
  sources.mp3 = wanted.mp3 && extension == ".MP3";
  sources.ogg = wanted.ogg && extension == ".OGG";
  sources.wma = wanted.wma && extension == ".WMA";
  return sources;
}

void ReadTags(TSearchFilesData& record, WantedTagSources wanted, const std::atomic<bool>& stop) {
  const WantedTagSources sources = SourcesFor(record.FullPath, wanted);
  if (!sources.mp3 && !sources.ogg && !sources.wma) return;
  // Strings a source does not store keep their values.
  MediaTags tags = record.MediaTags ? *record.MediaTags : MediaTags{};
  ReadMediaTags(record.FullPath.str(), sources, tags, &stop);
  record.MediaTags = ShareTags(std::move(tags));
}

using Job = ContentJob;

// The quick mode compares the first block of files at least this long before
// reading them whole.
constexpr std::uint64_t kPrefixBytes = 4096;
constexpr std::int64_t kPrefixWorthwhile = 64 * 1024;
constexpr std::uint32_t kUnreadPrefix = UINT32_MAX;
// Without a storable proof, files at least this long are proven by comparing
// bytes; for shorter ones a SHA-256 in the same read costs less than the
// system calls of reading them a second time.
constexpr std::int64_t kCompareFrom = 64 * 1024;

// Stands for a run of files compared equal in this search. Never equal to a
// SHA-256 (its last 24 bytes are zero), nor to another run's.
class ProofNumbers {
 public:
  // `count` numbers in a row, not handed out before.
  std::uint64_t Reserve(std::size_t count) { return next_.fetch_add(count); }
  static CheckDigest Digest(std::uint64_t number) {
    CheckDigest digest;
    for (int i = 0; i < 8; ++i) digest.bytes[i] = static_cast<std::uint8_t>(number >> (8 * i));
    return digest;
  }

 private:
  std::atomic<std::uint64_t> next_{1};
};

// Calls `run(first, last)` for each run of equal keys in sorted `keyed`.
template <class Key, class Run>
void ForEachEqualRun(const std::vector<std::pair<Key, std::uint32_t>>& keyed, Run run) {
  for (std::size_t first = 0; first < keyed.size();) {
    std::size_t last = first + 1;
    while (last < keyed.size() && keyed[last].first == keyed[first].first) ++last;
    run(first, last);
    first = last;
  }
}

// Tells `set(job, shared)` for every keyed job whether its key another job
// can share: in normal mode another scanned job, in the named-files
// mode a job of the other kind (scanned rows are matched only against named
// ones). `keyed` holds (key, job index) and is sorted here: a sort costs far
// less memory than a hash table over a million files.
template <class Key, class Set>
void KeepShared(ContentWorkList& jobs, bool named_mode, std::vector<std::pair<Key, std::uint32_t>>& keyed,
                Set set) {
  const std::size_t scanned_jobs = jobs.scanned();
  std::sort(keyed.begin(), keyed.end());
  for (std::size_t first = 0; first < keyed.size();) {
    std::size_t last = first;
    std::size_t scanned = 0;
    while (last < keyed.size() && keyed[last].first == keyed[first].first) {
      scanned += keyed[last].second < scanned_jobs;
      ++last;
    }
    const std::size_t named = (last - first) - scanned;
    for (std::size_t k = first; k < last; ++k) {
      const bool is_scanned = keyed[k].second < scanned_jobs;
      set(jobs[keyed[k].second], !named_mode ? scanned > 1 : (is_scanned ? named > 0 : scanned > 0));
    }
    first = last;
  }
}

// Runs `work(j)` for j = 0, 1, ... on `threads` threads, each taking the next
// index; the control is polled (and a pause waited out) before each. `work`
// returns false to end its thread early (a stop seen inside a file).
template <class Work>
void ForEachInParallel(std::size_t count, unsigned threads, RunControl& control, Work work) {
  std::atomic<std::size_t> next{0};
  auto run = [&] {
    while (!control.ShouldStop()) {
      const std::size_t j = next.fetch_add(1);
      if (j >= count || !work(j)) return;
    }
  };
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(count, 1)));
  std::vector<std::jthread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(run);
  run();
}

// The state the scan saw of job j's file, where the proof slots hold the
// scan's times (`scanned_times`) and the slot has no proof yet.
std::optional<DigestedFileState> ScannedState(const ContentWorkList& jobs, std::size_t j,
                                              bool scanned_times) {
  if (!scanned_times || j >= jobs.scanned()) return std::nullopt;
  const TSearchFilesData& record = jobs.record(j);
  const ScannedFileTimes times = jobs.ScannedTimes(j);
  if (times.ctime_ns == 0 || (record.Device == 0 && record.Inode == 0)) return std::nullopt;
  return DigestedFileState{record.Device, record.Inode, record.Size, times.mtime_ns, times.ctime_ns};
}

// The paths of jobs job_of(first) to job_of(last - 1), to read them side by side.
template <class JobOf>
std::vector<std::string> PathsOf(const ContentWorkList& jobs, std::size_t first, std::size_t last,
                                 JobOf job_of) {
  std::vector<std::string> paths;
  for (std::size_t k = first; k < last; ++k) paths.push_back(jobs.record(job_of(k)).FullPath.str());
  return paths;
}

void SetKey(ContentWorkList& jobs, std::size_t j, const FileDigest& digest) {
  if (digest.status == HashStatus::kOk) {
    jobs.record(j).ContentKey = "$ " + AsciiUpper(digest.text);
    jobs.SetProof(j, digest.verification);
  } else {
    jobs.record(j).ContentKey = "Error: " + std::string(HashErrorText(digest.status));
  }
}

// The small-file reader of this thread: one ring each, made once.
SmallFileReader& ThreadSmallFileReader() {
  thread_local SmallFileReader reader;
  return reader;
}

// Jobs asked of the memory at once: one lookup and one write each.
constexpr std::size_t kMemoryBatch = 8192;

// Files of one folder taken together: the folder is opened once and each
// file named relative to it, which spares the kernel a walk of the whole path
// for every status and open (most of the system time of a search the memory
// serves). Runs stay short, in files and in bytes, so that threads share a
// folder of many files or of a few long ones.
constexpr std::size_t kFolderRunFiles = 64;
constexpr std::int64_t kFolderRunBytes = 1 << 20;

struct FolderRun {
  std::size_t first = 0, last = 0;  // batch positions [first, last)
};

std::string_view FolderPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string_view() : std::string_view(path).substr(0, slash + 1);
}

// The folder of a run, open for naming its files; without it (a path without
// a folder, or one that cannot be opened) files are named by their paths.
// Opened when the run first needs it: a run served whole by the memory opens nothing.
class RunFolder {
 public:
  void OpenOnce(std::string_view folder) {
    if (asked_) return;
    asked_ = true;
    if (!folder.empty()) fd_.Reset(::open(std::string(folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  int fd() const { return fd_.get() >= 0 ? fd_.get() : AT_FDCWD; }
  const char* NameOf(const SharedText& path) const {
    return fd_.get() >= 0 ? path.c_str() + FolderPart(path).size() : path.c_str();
  }

 private:
  UniqueFd fd_{-1};
  bool asked_ = false;
};

std::vector<FolderRun> FolderRuns(const ContentWorkList& jobs, std::size_t first, std::size_t count) {
  std::vector<FolderRun> runs;
  std::string_view folder;
  std::int64_t bytes = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const TSearchFilesData& record = jobs.record(first + k);
    const std::string_view here = FolderPart(record.FullPath);
    if (runs.empty() || here != folder || runs.back().last - runs.back().first >= kFolderRunFiles ||
        bytes >= kFolderRunBytes) {
      runs.push_back({k, k});
      folder = here;
      bytes = 0;
    }
    ++runs.back().last;
    if (jobs[first + k].digest) bytes += record.Size;
  }
  return runs;
}

// The final digest pass with a memory of earlier digests, batch by batch: the
// state of every file to digest is taken first (from the scan's times where
// `scanned_times`: the scanned jobs' proof slots hold them) and the memory asked
// for all of them at once; a file it knows is not read. A file read has its
// state taken again from the open file after the read, and its digest is
// remembered only when that state is the one asked about and had settled (see
// digest_memory.h): a file changed since the scan is read again by path and
// not remembered. A stopped read remembers nothing.
template <class BeginJob>
void DigestWithMemory(ContentWorkList& jobs, bool scanned_times, DigestMemory& memory,
                      FileDigestRequest request, unsigned threads, SearchMonitor& monitor,
                      BeginJob& begin_job, ProofNumbers& proof_numbers) {
  const std::int64_t limit = request.last_position ? static_cast<std::int64_t>(*request.last_position) : 0;
  std::vector<std::optional<DigestedFileState>> states;
  std::vector<DigestQuestion> questions;
  std::vector<std::uint32_t> asked;  // the batch index of each question
  std::vector<std::optional<DigestToRemember>> learnt;
  std::vector<DigestToRemember> to_remember;
  for (std::size_t first = 0; first < jobs.size() && !monitor.Control.ShouldStop(); first += kMemoryBatch) {
    const std::size_t count = std::min(kMemoryBatch, jobs.size() - first);
    const std::vector<FolderRun> runs = FolderRuns(jobs, first, count);
    // Before any state is taken: the reads of the batch begin later.
    const std::int64_t batch_started = FileClockNanoseconds();
    states.assign(count, std::nullopt);
    std::vector<char> scanned(count, 0);
    bool any_to_ask = false;
    for (std::size_t k = 0; k < count; ++k) {
      const Job& job = jobs[first + k];
      if (!job.digest || job.done) continue;
      // Taken before any proof of the batch takes the slot's place.
      states[k] = ScannedState(jobs, first + k, scanned_times);
      if (states[k]) {
        scanned[k] = 1;
      } else {
        any_to_ask = true;
      }
    }
    if (any_to_ask)
      ForEachInParallel(runs.size(), threads, monitor.Control, [&](std::size_t r) {
        RunFolder folder;
        for (std::size_t k = runs[r].first; k < runs[r].last; ++k) {
          if (!jobs[first + k].digest || jobs[first + k].done || scanned[k]) continue;
          const SharedText& path = jobs.record(first + k).FullPath;
          folder.OpenOnce(FolderPart(path));
          states[k] = ReadDigestedFileStateAt(folder.fd(), folder.NameOf(path));
        }
        return true;
      });
    questions.clear();
    asked.assign(count, UINT32_MAX);
    for (std::size_t k = 0; k < count; ++k) {
      if (!states[k]) continue;  // a file gone or replaced by another kind is read, to show its error
      asked[k] = static_cast<std::uint32_t>(questions.size());
      questions.push_back({*states[k], request.algorithm, DigestedLength(states[k]->size, limit)});
    }
    const std::vector<std::optional<KnownDigest>> known = memory.Recall(questions);
    learnt.assign(count, std::nullopt);
    // Read by path: a file gone or of another kind, for its error, and one
    // that changed while read. Nothing of such a read is remembered. False
    // when a stop was seen inside the file.
    auto digest_by_path = [&](std::size_t k) {
      Job& job = jobs[first + k];
      FileDigestRequest own = request;
      own.want_verification = job.needs_proof;
      FileDigest digest = DigestFile(jobs.record(first + k).FullPath.str(), own);
      if (digest.stopped) return false;
      if (!job.needs_proof) digest.verification = ProofNumbers::Digest(proof_numbers.Reserve(1));
      SetKey(jobs, first + k, digest);
      return true;
    };
    // Keeps the key of a file read, and remembers it, when the state taken
    // after the read is the one asked about: the file read is that one,
    // unchanged since (a write moves its status-change time), so no status
    // is needed between open and read. Otherwise it is read again by path.
    auto keep_read = [&](std::size_t k, FileDigest* digest, const std::optional<DigestedFileState>& after) {
      Job& job = jobs[first + k];
      const DigestedFileState& before = questions[asked[k]].file;
      if (!digest || after != before) return digest_by_path(k);
      std::optional<CheckDigest> proof;
      if (job.needs_proof) {
        proof = digest->verification;
      } else {
        digest->verification = ProofNumbers::Digest(proof_numbers.Reserve(1));  // equal to nothing
      }
      SetKey(jobs, first + k, *digest);
      const std::int64_t length = DigestedLength(before.size, limit);
      if (digest->status == HashStatus::kOk && static_cast<std::int64_t>(digest->bytes_read) == length &&
          DigestWorthRemembering(before, *after, batch_started)) {
        learnt[k] = DigestToRemember{
            {before, request.algorithm, length}, {std::move(digest->text), proof}, batch_started};
      }
      return true;
    };
    // One file read on its own; false when a stop was seen inside it.
    auto digest_one = [&](std::size_t k, const RunFolder& folder) {
      Job& job = jobs[first + k];
      if (asked[k] == UINT32_MAX) return digest_by_path(k);
      const DigestedFileState& before = questions[asked[k]].file;
      const int fd = ::openat(folder.fd(), folder.NameOf(jobs.record(first + k).FullPath),
                              O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      if (fd < 0) return digest_by_path(k);
      // A proof only where another file could share the key; the key alone
      // is remembered for the others.
      FileDigestRequest own = request;
      own.want_verification = job.needs_proof;
      FileDigest digest = DigestOpenFile(fd, static_cast<std::uint64_t>(before.size), own);
      const std::optional<DigestedFileState> after = ReadOpenFileState(fd);
      ::close(fd);
      if (digest.stopped) return false;  // the key stays empty, as for rows never reached
      return keep_read(k, &digest, after);
    };
    // Small files of a folder run read whole together (see
    // small_file_digests.h), each with its state after the read.
    auto read_together = [&](std::span<const std::size_t> batched, std::span<const SmallDigestJob> reads) {
      bool going = true;
      DigestSmallFiles(ThreadSmallFileReader(), reads, request.algorithm, true,
                       [&](std::size_t i, const FileDigest* digest, const struct statx* status) {
                         if (!going) return;
                         std::optional<DigestedFileState> after;
                         if (status) after = DigestedFileStateOf(*status);
                         std::optional<FileDigest> own;
                         if (digest) own = *digest;
                         going = keep_read(batched[i], own ? &*own : nullptr, after);
                       });
      return going;
    };
    ForEachInParallel(runs.size(), threads, monitor.Control, [&](std::size_t r) {
      RunFolder folder;
      std::vector<std::size_t> batched;
      std::vector<SmallDigestJob> reads;
      for (std::size_t k = runs[r].first; k < runs[r].last; ++k) {
        if (k > runs[r].first && monitor.Control.ShouldStop()) return false;
        if (jobs[first + k].done || !begin_job(first + k)) continue;
        Job& job = jobs[first + k];
        const std::optional<KnownDigest>* entry = asked[k] != UINT32_MAX ? &known[asked[k]] : nullptr;
        // A key kept without its proof serves only a file that needs none.
        if (entry && *entry && ((*entry)->check || !job.needs_proof)) {
          FileDigest digest;
          digest.text = (*entry)->text;
          digest.verification =
              (*entry)->check ? *(*entry)->check : ProofNumbers::Digest(proof_numbers.Reserve(1));
          SetKey(jobs, first + k, digest);
          continue;
        }
        const SharedText& path = jobs.record(first + k).FullPath;
        folder.OpenOnce(FolderPart(path));
        if (entry) {
          const std::int64_t size = questions[asked[k]].file.size;
          if (static_cast<std::uint64_t>(size) <= kSmallFileBytes && DigestedLength(size, limit) == size) {
            batched.push_back(k);
            reads.push_back(
                {{folder.NameOf(path), static_cast<std::uint64_t>(size), folder.fd()}, job.needs_proof});
            continue;
          }
        }
        if (!digest_one(k, folder)) return false;
      }
      return reads.empty() || read_together(batched, reads);
    });
    to_remember.clear();
    for (std::optional<DigestToRemember>& entry : learnt) {
      if (entry) to_remember.push_back(std::move(*entry));
    }
    if (!to_remember.empty()) memory.Remember(to_remember);
  }
  memory.Flush();
}

// Long files of small candidate classes, with a memory. A class is served
// without reading when the memory knows every member with a proof, and equal
// keys always come with equal proofs. Any other class is compared side by
// side and read to the end, so that every member's key can be kept, and each
// run of equal files is remembered under a token of its own (see
// comparison_token.h): far cheaper than a SHA-256 of every file. A file is
// remembered only when its state after the read is the one taken before (from
// the scan's times where `scanned_times`) and had settled, as in
// DigestWithMemory. Every member is left `done`.
template <class BeginJob>
void CompareClassesWithMemory(ContentWorkList& jobs, const std::vector<std::vector<std::uint32_t>>& classes,
                              bool scanned_times, DigestMemory& memory, const FileDigestRequest& request,
                              unsigned threads, SearchMonitor& monitor, BeginJob& begin_job,
                              ProofNumbers& proof_numbers) {
  if (classes.empty()) return;
  const std::int64_t limit = request.last_position ? static_cast<std::int64_t>(*request.last_position) : 0;
  // The members of class c are members[offsets[c]] to members[offsets[c + 1] - 1].
  std::vector<std::size_t> offsets{0};
  std::vector<std::uint32_t> members;
  for (const std::vector<std::uint32_t>& of_class : classes) {
    members.insert(members.end(), of_class.begin(), of_class.end());
    offsets.push_back(members.size());
  }
  // Before any state is taken: the reads begin later.
  const std::int64_t started = FileClockNanoseconds();
  // From the scan's times where there, before any proof takes their place.
  std::vector<std::optional<DigestedFileState>> states(members.size());
  for (std::size_t m = 0; m < members.size(); ++m) states[m] = ScannedState(jobs, members[m], scanned_times);
  ForEachInParallel(classes.size(), threads, monitor.Control, [&](std::size_t c) {
    for (std::size_t m = offsets[c]; m < offsets[c + 1]; ++m) {
      if (!states[m]) states[m] = ReadDigestedFileStateAt(AT_FDCWD, jobs.record(members[m]).FullPath.c_str());
    }
    return true;
  });
  if (monitor.Control.StopRequested()) return;
  auto length_of = [&](std::size_t m) { return DigestedLength(states[m]->size, limit); };
  std::vector<std::optional<KnownDigest>> known(members.size());
  std::vector<DigestQuestion> questions;
  std::vector<std::size_t> asked;
  for (std::size_t first = 0; first < members.size(); first += kMemoryBatch) {
    questions.clear();
    asked.clear();
    for (std::size_t m = first; m < std::min(first + kMemoryBatch, members.size()); ++m) {
      if (!states[m]) continue;
      asked.push_back(m);
      questions.push_back({*states[m], request.algorithm, length_of(m)});
    }
    std::vector<std::optional<KnownDigest>> answers = memory.Recall(questions);
    for (std::size_t q = 0; q < asked.size(); ++q) known[asked[q]] = std::move(answers[q]);
  }
  auto served = [&](std::size_t first, std::size_t last) {
    for (std::size_t m = first; m < last; ++m) {
      if (!known[m] || !known[m]->check) return false;
      for (std::size_t other = first; other < m; ++other) {
        if (known[other]->text == known[m]->text && known[other]->check != known[m]->check) return false;
      }
    }
    return true;
  };

  std::mutex learnt_mutex;
  std::vector<DigestToRemember> learnt;
  ForEachInParallel(classes.size(), threads, monitor.Control, [&](std::size_t c) {
    const std::size_t first = offsets[c], last = offsets[c + 1];
    for (std::size_t m = first; m < last; ++m) {
      jobs[members[m]].done = true;
      begin_job(members[m]);
    }
    if (served(first, last)) {
      for (std::size_t m = first; m < last; ++m) {
        FileDigest digest;
        digest.text = known[m]->text;
        digest.verification = *known[m]->check;
        SetKey(jobs, members[m], digest);
      }
      return true;
    }
    const std::vector<std::string> paths =
        PathsOf(jobs, first, last, [&](std::size_t m) { return members[m]; });
    const std::int64_t length = DigestedLength(jobs.record(members[first]).Size, limit);
    const LockstepResult compared = CompareInLockstep(paths, static_cast<std::uint64_t>(length), limit,
                                                      request.algorithm, true, request.stop,
                                                      /*stop_unmatched=*/false, /*want_states=*/true);
    if (compared.stopped) return false;
    std::vector<std::optional<CheckDigest>> tokens(last - first);  // by run
    std::vector<DigestToRemember> ours;
    for (std::size_t m = first; m < last; ++m) {
      const std::uint32_t j = members[m];
      const LockstepFile& file = compared.files[m - first];
      if (file.size_changed) {
        // Changed since the scan: its own key, equal to nothing, and not remembered.
        FileDigest digest = DigestFile(jobs.record(j).FullPath.str(), request);
        if (digest.stopped) return false;
        digest.verification = ProofNumbers::Digest(proof_numbers.Reserve(1));
        SetKey(jobs, j, digest);
        continue;
      }
      if (file.status != HashStatus::kOk) {
        jobs.record(j).ContentKey = "Error: " + std::string(HashErrorText(file.status));
        continue;
      }
      std::optional<CheckDigest>& token = tokens[file.run];
      if (!token) token = NewComparisonToken();
      FileDigest digest;
      digest.text = file.text;
      digest.verification = *token;
      SetKey(jobs, j, digest);
      if (states[m] && file.state && DigestWorthRemembering(*states[m], *file.state, started))
        ours.push_back({{*states[m], request.algorithm, length}, {file.text, *token}, started});
    }
    const std::lock_guard lock(learnt_mutex);
    learnt.insert(learnt.end(), std::make_move_iterator(ours.begin()), std::make_move_iterator(ours.end()));
    return true;
  });
  for (std::size_t first = 0; first < learnt.size(); first += kMemoryBatch) {
    memory.Remember(std::span(learnt).subspan(first, std::min(kMemoryBatch, learnt.size() - first)));
  }
}

}  // namespace

std::int64_t DigestedLength(std::int64_t size, std::int64_t content_limit) {
  return content_limit > 0 ? std::min(size, content_limit + 1) : size;
}

void RunContentPhase(const SearchCriteria& criteria, const ContentPassOptions& options, SearchFileList& files,
                     SearchFileList& named, ContentVerification& verification, SearchMonitor& monitor) {
  // Checksums can be forged and MD5 or SHA-1 collide on purpose: every key is
  // backed by a proof that the same bytes are equal.
  const bool verify = criteria.MatchByContents;
  // The scan's times serve its rows only when they are the rows scanned.
  const bool times_in_proofs = verify && options.memory && options.scanned_times_in_proofs &&
                               verification.files.size() == files.size();
  if (times_in_proofs) {
    verification.named = std::vector<ContentProof>();
  } else {
    verification = {};
  }

  // Work list in list order: the scanned rows, then the marked named rows.
  ContentWorkList jobs(files, named, criteria.SearchOnlyForFiles, criteria.MatchByContents, verification);
  const std::size_t scanned_jobs = jobs.scanned();
  // The proofs are made room for once the lists that choose the files to read
  // are gone, so that both never take memory at once.
  auto make_room_for_proofs = [&] {
    if (verify) jobs.MakeRoomForProofs();
  };

  const std::int64_t limit = criteria.ContentLimit;
  const bool named_mode = criteria.SearchOnlyForFiles;
  auto length_of = [&](std::size_t j) { return DigestedLength(jobs.record(j).Size, limit); };
  auto set_digest = [](Job& job, bool shared) { job.digest = shared; };
  unsigned threads = options.threads;
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  // Without contents there is at most tag reading to do; one thread keeps it simple.
  if (!criteria.MatchByContents) threads = 1;

  // Long files proven by comparing bytes, each in its class of candidates:
  // files of one length that (in the quick mode) also share their first block.
  const bool compare_bytes = verify && (options.memory || !options.storable_proof);
  std::vector<std::pair<std::string, std::uint32_t>> candidates;
  if (compare_bytes && !options.quick) {
    for (std::size_t j = 0; j < jobs.size(); ++j) {
      if (length_of(j) >= kCompareFrom) candidates.emplace_back(std::to_string(length_of(j)), j);
    }
    std::sort(candidates.begin(), candidates.end());
  }

  if (options.quick && criteria.MatchByContents) {
    // A key is worth making only when another file could have the same one:
    // first by digested length, then, for longer files, by their first block.
    {
      std::vector<std::pair<std::int64_t, std::uint32_t>> lengths;
      lengths.reserve(jobs.size());
      for (std::size_t j = 0; j < jobs.size(); ++j)
        lengths.emplace_back(length_of(j), static_cast<std::uint32_t>(j));
      KeepShared(jobs, named_mode, lengths, set_digest);
    }

    std::vector<std::uint32_t> long_jobs;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
      if (jobs[j].digest && length_of(j) >= kPrefixWorthwhile)
        long_jobs.push_back(static_cast<std::uint32_t>(j));
    }
    std::vector<std::pair<std::string, std::uint32_t>> prefixes(long_jobs.size());
    FileDigestRequest prefix_request;
    prefix_request.last_position = kPrefixBytes - 1;
    prefix_request.want_verification = true;
    prefix_request.stop = &monitor.Control.StopFlag();
    ForEachInParallel(long_jobs.size(), threads, monitor.Control, [&](std::size_t k) {
      const std::uint32_t j = long_jobs[k];
      const FileDigest prefix = DigestFile(jobs.record(j).FullPath.str(), prefix_request);
      if (prefix.stopped) return false;
      // A file whose first block cannot be read keeps its key, so it shows its error.
      if (prefix.status == HashStatus::kOk) {
        prefixes[k] = {
            std::to_string(length_of(j)) + ":" + prefix.text + ":" + CheckDigestHex(prefix.verification), j};
      } else {
        prefixes[k] = {"", kUnreadPrefix};
      }
      return true;
    });
    if (monitor.Control.StopRequested()) {
      make_room_for_proofs();
      return;
    }
    std::erase_if(prefixes, [](const auto& keyed) { return keyed.second == kUnreadPrefix; });
    KeepShared(jobs, named_mode, prefixes, set_digest);
    if (compare_bytes) {
      for (auto& keyed : prefixes) {
        if (jobs[keyed.second].digest && length_of(keyed.second) >= kCompareFrom)
          candidates.push_back(std::move(keyed));
      }
    }
  }

  // A file alone in its length needs no proof: its key cannot be shared.
  if (options.quick) {
    for (Job& job : jobs) job.needs_proof = job.digest;
  } else if (verify) {
    std::vector<std::pair<std::int64_t, std::uint32_t>> lengths;
    lengths.reserve(jobs.size());
    for (std::size_t j = 0; j < jobs.size(); ++j)
      lengths.emplace_back(length_of(j), static_cast<std::uint32_t>(j));
    KeepShared(jobs, named_mode, lengths, [](Job& job, bool shared) { job.needs_proof = shared; });
  }
  make_room_for_proofs();

  // Small classes are read side by side; a larger one is digested file by
  // file and its files of equal keys compared afterwards.
  std::vector<std::vector<std::uint32_t>> lockstep_classes;
  std::vector<bool> in_lockstep(jobs.size(), false);
  ForEachEqualRun(candidates, [&](std::size_t first, std::size_t last) {
    for (std::size_t k = first; k < last; ++k) jobs[candidates[k].second].compared = true;
    if (last - first < 2) return;
    if (last - first > kLockstepMaxFiles) {
      for (std::size_t k = first; k < last; ++k) jobs[candidates[k].second].pending_proof = true;
      return;
    }
    auto& members = lockstep_classes.emplace_back();
    for (std::size_t k = first; k < last; ++k) {
      members.push_back(candidates[k].second);
      in_lockstep[candidates[k].second] = true;
    }
  });
  candidates = std::vector<std::pair<std::string, std::uint32_t>>();  // `= {}` keeps the capacity

  const WantedTagSources scanned_sources = WantedSourcesForChoices(criteria.TagChoices);
  const bool any_scanned_tags = scanned_sources.mp3 || scanned_sources.ogg || scanned_sources.wma;
  FileDigestRequest request;
  request.algorithm = criteria.ContentAlgorithm;
  if (limit > 0) request.last_position = static_cast<std::uint64_t>(limit);
  request.stop = &monitor.Control.StopFlag();
  // Copies: mapped reads paid for every first touch of a page and were slower than pread.
  request.read_method = ReadMethod::kCopy;
  ProofNumbers proof_numbers;

  // Progress, tags and a cleared key; true when the job's contents are to be read.
  auto prepare = [&](std::size_t j) {
    const Job& job = jobs[j];
    TSearchFilesData& record = jobs.record(j);
    monitor.ContentBar.Position.fetch_add(1, std::memory_order_relaxed);
    monitor.SetCurrentItem(record.FullPath);
    const bool named_row = j >= scanned_jobs;
    if (!named_row) record.OperationMark = 0;
    if (named_row) {
      ReadTags(record, WantedTagSources::All(), monitor.Control.StopFlag());
    } else if (any_scanned_tags) {
      ReadTags(record, scanned_sources, monitor.Control.StopFlag());
    }
    record.ContentKey.clear();
    return job.digest;
  };
  if (options.memory) {
    // Proofs are stored: comparison tokens for the classes read side by side,
    // check digests for every other file that needs one.
    CompareClassesWithMemory(jobs, lockstep_classes, times_in_proofs, *options.memory, request, threads,
                             monitor, prepare, proof_numbers);
    DigestWithMemory(jobs, times_in_proofs, *options.memory, request, threads, monitor, prepare,
                     proof_numbers);
    return;
  }
  // Small files whole and to be keyed go in batches (see small_file_digests.h).
  std::vector<std::uint32_t> single_jobs, small_jobs;
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    if (in_lockstep[j]) continue;
    const std::int64_t size = jobs.record(j).Size;
    const bool small = jobs[j].digest && size >= 0 && static_cast<std::uint64_t>(size) <= kSmallFileBytes &&
                       length_of(j) == size;
    (small ? small_jobs : single_jobs).push_back(static_cast<std::uint32_t>(j));
  }
  const std::size_t small_batches =
      (small_jobs.size() + SmallFileReader::kBatchSize - 1) / SmallFileReader::kBatchSize;

  // Whether a file keyed on its own wants its check digest.
  auto wants_proof = [&](const Job& job) { return verify && !job.compared && job.needs_proof; };
  // The key of a file digested on its own.
  auto key_single = [&](std::size_t j, const FileDigest& digest) {
    const Job& job = jobs[j];
    if (digest.status == HashStatus::kOk) {
      jobs.record(j).ContentKey = "$ " + AsciiUpper(digest.text);
      // A file alone in its length or compared alone in its class has no
      // equal; one of a large class is numbered once compared.
      if (verify) {
        jobs.SetProof(j, job.compared || !job.needs_proof ? ProofNumbers::Digest(proof_numbers.Reserve(1))
                                                          : digest.verification);
      }
    } else {
      jobs.record(j).ContentKey = "Error: " + std::string(HashErrorText(digest.status));
    }
  };
  // Digests one file on its own; false when a stop was seen.
  auto digest_single = [&](std::size_t j) {
    FileDigestRequest own = request;
    own.want_verification = wants_proof(jobs[j]);
    const FileDigest digest = DigestFile(jobs.record(j).FullPath.str(), own);
    if (digest.stopped) return false;  // the key stays empty, as for rows never reached
    key_single(j, digest);
    return true;
  };
  auto digest_class = [&](const std::vector<std::uint32_t>& members) {
    for (std::uint32_t j : members) prepare(j);
    const std::vector<std::string> paths =
        PathsOf(jobs, 0, members.size(), [&](std::size_t k) { return members[k]; });
    // The quick mode keys only files that can match: one whose bytes differ
    // from all others of its class is read no further and keeps an empty key.
    const LockstepResult compared =
        CompareInLockstep(paths, static_cast<std::uint64_t>(length_of(members.front())), limit,
                          criteria.ContentAlgorithm, true, &monitor.Control.StopFlag(), options.quick);
    if (compared.stopped) return false;
    const std::uint64_t first_number = proof_numbers.Reserve(members.size());
    for (std::size_t k = 0; k < members.size(); ++k) {
      const std::uint32_t j = members[k];
      const LockstepFile& file = compared.files[k];
      if (file.unmatched) continue;
      if (file.size_changed) {
        // Changed since the scan: its own key, equal to nothing.
        if (!digest_single(j)) return false;
      } else if (file.status == HashStatus::kOk) {
        jobs.record(j).ContentKey = "$ " + AsciiUpper(file.text);
        jobs.SetProof(j, ProofNumbers::Digest(first_number + file.run));
      } else {
        jobs.record(j).ContentKey = "Error: " + std::string(HashErrorText(file.status));
      }
    }
    return true;
  };

  // Keys a batch of small files; a file the batch could not read is digested
  // on its own, which names its error.
  auto digest_small = [&](std::size_t batch) {
    const std::size_t first = batch * SmallFileReader::kBatchSize;
    const std::size_t last = std::min(first + SmallFileReader::kBatchSize, small_jobs.size());
    std::vector<std::uint32_t> members;
    std::vector<SmallDigestJob> reads;
    for (std::size_t k = first; k < last; ++k) {
      const std::uint32_t j = small_jobs[k];
      if (!prepare(j)) continue;
      members.push_back(j);
      reads.push_back({{jobs.record(j).FullPath.c_str(), static_cast<std::uint64_t>(jobs.record(j).Size)},
                       wants_proof(jobs[j])});
    }
    bool going = true;
    DigestSmallFiles(ThreadSmallFileReader(), reads, criteria.ContentAlgorithm, false,
                     [&](std::size_t k, const FileDigest* digest, const struct statx*) {
                       if (!going) return;
                       if (digest) {
                         key_single(members[k], *digest);
                       } else {
                         going = digest_single(members[k]);
                       }
                     });
    return going;
  };

  // In list order within each kind; the long reads first, so no thread is
  // left with one at the end.
  const std::size_t classes = lockstep_classes.size();
  const std::size_t singles = single_jobs.size();
  ForEachInParallel(classes + singles + small_batches, threads, monitor.Control, [&](std::size_t item) {
    if (item < classes) return digest_class(lockstep_classes[item]);
    if (item >= classes + singles) return digest_small(item - classes - singles);
    const std::uint32_t j = single_jobs[item - classes];
    if (!prepare(j)) return true;
    return digest_single(j);
  });
  if (monitor.Control.StopRequested()) return;

  // The files of too large a class, once keyed: those of equal keys are
  // compared, side by side where few, else by their check digests.
  std::vector<std::pair<std::string, std::uint32_t>> keyed;
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    if (jobs[j].pending_proof && IsComparableContentKey(jobs.record(j).ContentKey)) {
      keyed.emplace_back(std::to_string(length_of(j)) + jobs.record(j).ContentKey, j);
    }
  }
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  ForEachEqualRun(keyed, [&](std::size_t first, std::size_t last) {
    if (last - first > 1) runs.emplace_back(first, last);
  });
  FileDigestRequest proof_request;
  proof_request.algorithm = criteria.ContentAlgorithm;
  proof_request.last_position = request.last_position;
  proof_request.want_verification = true;
  proof_request.stop = request.stop;
  proof_request.read_method = request.read_method;
  ForEachInParallel(runs.size(), threads, monitor.Control, [&](std::size_t r) {
    const auto [first, last] = runs[r];
    if (last - first > kLockstepMaxFiles) {
      for (std::size_t k = first; k < last; ++k) {
        const std::uint32_t j = keyed[k].second;
        const FileDigest digest = DigestFile(jobs.record(j).FullPath.str(), proof_request);
        if (digest.stopped) return false;
        // A file that changed since its key was made keeps the number it has, equal to nothing.
        if (digest.status == HashStatus::kOk && "$ " + AsciiUpper(digest.text) == jobs.record(j).ContentKey) {
          jobs.SetProof(j, digest.verification);
        }
      }
      return true;
    }
    const std::vector<std::string> paths =
        PathsOf(jobs, first, last, [&](std::size_t k) { return keyed[k].second; });
    const LockstepResult compared =
        CompareInLockstep(paths, static_cast<std::uint64_t>(length_of(keyed[first].second)), limit,
                          criteria.ContentAlgorithm, false, &monitor.Control.StopFlag());
    if (compared.stopped) return false;
    const std::uint64_t first_number = proof_numbers.Reserve(last - first);
    for (std::size_t k = first; k < last; ++k) {
      const LockstepFile& file = compared.files[k - first];
      if (file.status == HashStatus::kOk)
        jobs.SetProof(keyed[k].second, ProofNumbers::Digest(first_number + file.run));
    }
    return true;
  });
}

}  // namespace orvalin
