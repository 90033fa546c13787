// Proof of equal contents by comparing bytes: the files of one candidate class
// (the same digested length, usually the same first block too) are read side
// by side, block by block, in one pass that also makes each file's key. After
// each block the class splits where the bytes differ, so at the end each run
// of files holds exactly the files whose compared bytes are equal.
//
// Cheaper than a cryptographic check digest for long files (a compare costs a
// fraction of a SHA-256 of the same bytes), but it proves nothing that can be
// stored: a file's run is only meaningful beside the other files read with it.
// One call per class on the calling thread; no shared state.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hash/hash_algorithm.h"
#include "hash/hash_status.h"
#include "search/digest_memory.h"

namespace orvalin {

// At most this many files are read side by side (each holds a block buffer
// and an open file).
inline constexpr std::size_t kLockstepMaxFiles = 16;

struct LockstepFile {
  HashStatus status = HashStatus::kOk;
  std::string text;  // the engine digest of the compared bytes, when status is kOk
  // Files of the class with equal bytes share a run number (0, 1, ...);
  // meaningful when status is kOk.
  std::uint32_t run = 0;
  // The file's size no longer gives `length` bytes to compare: nothing is
  // known of it (status kReadFailed); the caller digests it on its own.
  bool size_changed = false;
  // Left unread once its bytes differed from every other file's (see
  // `stop_unmatched`): equal to none of them, and without a key.
  bool unmatched = false;
  // The open file's state once read to the end (see `want_states`): a caller
  // that took the state before compares the two to know the bytes compared
  // are those of that state.
  std::optional<DigestedFileState> state;
};

struct LockstepResult {
  std::vector<LockstepFile> files;  // parallel to the paths
  bool stopped = false;             // `stop` was seen; the results are incomplete
};

// Reads the first `length` bytes of each of `paths` (at most kLockstepMaxFiles)
// side by side. `length` is each file's digested length under `content_limit`
// (its whole size without a limit, else at most limit + 1 bytes); a file whose
// size now gives another length is left to the caller. `want_keys`: also
// digest the bytes with `algorithm` (otherwise `text` stays empty).
// `stop_unmatched`: a file alone in its run after a block is read no further
// (for a search that needs keys only of files that can match). `want_states`:
// take each file's state from the open file after its last read. Statuses as
// DigestFile's: kOpenFailed for a missing, unreadable or not regular file,
// kReadFailed when a read fails.
LockstepResult CompareInLockstep(std::span<const std::string> paths, std::uint64_t length,
                                 std::int64_t content_limit, HashAlgorithm algorithm, bool want_keys,
                                 const std::atomic<bool>* stop, bool stop_unmatched = false,
                                 bool want_states = false);

}  // namespace orvalin
