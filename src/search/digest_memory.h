// What the content pass may ask before it reads a file, and tells after: a
// memory of digests made by earlier searches, kept by an area outside the
// core (the digest cache), which implements this interface. The search only
// needs to know that an answer belongs to exactly one file state, so that a
// file changed in any way since is read again.
//
// The pass asks and tells in batches (a few thousand files at a time) from
// one thread at a time, so an implementation can answer each batch in one
// lookup and keep each batch of new digests in one write; it must still be
// safe when several searches share one memory at once.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hash/hash_algorithm.h"
#include "hash/verification_digest.h"

struct statx;

namespace orvalin {

// The state of one physical file that a digest belongs to: its identity and
// what any write changes (a write always moves the status-change time).
struct DigestedFileState {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t mtime_ns = 0;  // nanoseconds since 1970 (UTC)
  std::int64_t ctime_ns = 0;
  auto operator<=>(const DigestedFileState&) const = default;
};

// The times of a file's state as the scan read them: with the record's
// device, inode and size they make its state without asking again.
struct ScannedFileTimes {
  std::int64_t mtime_ns = 0;
  std::int64_t ctime_ns = 0;
};

// The state of the regular file `path` names, by statx with symbolic links
// followed (as a read follows them); none when missing or not a regular file.
std::optional<DigestedFileState> ReadDigestedFileState(const std::string& path);
// The same for `name` in the folder open as `folder_fd` (AT_FDCWD: `name` is
// a path), and for the file open as `fd`.
std::optional<DigestedFileState> ReadDigestedFileStateAt(int folder_fd, const char* name);
std::optional<DigestedFileState> ReadOpenFileState(int fd);
// The same from a status already taken; none unless it is of a regular file
// and holds every field of the state.
std::optional<DigestedFileState> DigestedFileStateOf(const struct statx& status);

// The current time on the clock file times use, in nanoseconds since 1970.
std::int64_t FileClockNanoseconds();

struct DigestQuestion {
  DigestedFileState file;
  HashAlgorithm algorithm = kDefaultHashAlgorithm;
  std::int64_t compared_length = 0;  // bytes from the start the digest covers
};

struct KnownDigest {
  std::string text;  // the engine digest as DigestFile gives it
  // The check digest of the same bytes; none when the file had nothing to be
  // proven equal to (no other file of its length) and only its key was kept:
  // a search that needs the proof reads the file again.
  std::optional<CheckDigest> check;
  bool operator==(const KnownDigest&) const = default;
};

struct DigestToRemember {
  DigestQuestion question;
  KnownDigest digest;
  std::int64_t read_started_ns = 0;  // when the read that made it began
};

// A file whose newer time (modification or status change) is less than this
// before its read began may have been written in the same clock tick and
// change again without changing its state: its digest is not remembered.
inline constexpr std::int64_t kDigestSettleNanoseconds = 2'000'000'000;

// True when `state`, read both before and after a read that began at
// `read_started_ns`, lets that read's digest be remembered.
bool DigestWorthRemembering(const DigestedFileState& before, const DigestedFileState& after,
                            std::int64_t read_started_ns);

class DigestMemory {
 public:
  virtual ~DigestMemory() = default;
  // One answer per question, in order; none where nothing is known for
  // exactly that file state, algorithm and length.
  virtual std::vector<std::optional<KnownDigest>> Recall(std::span<const DigestQuestion> questions) = 0;
  // Keeps the digests for later searches; may drop any of them.
  virtual void Remember(std::span<const DigestToRemember> digests) = 0;
  // Writes what is kept so far (at the end of a pass, stopped or not).
  virtual void Flush() = 0;
};

}  // namespace orvalin
