// The hash engine: plain functions that digest byte streams, whole files and
// byte ranges of files with one of the fifteen algorithms of hash_algorithm.h,
// returning a HashStatus instead of throwing. Digest texts are lower-case
// hexadecimal; callers that show them write "$ " and the text in capitals.
//
// Threads: the engine has no mutable globals (its tables are constant), so any
// number of threads may call it at once, each with its own HashContext. (The
// first file read through a mapping installs a process-wide SIGBUS handler,
// once; see platform/bus_error_guard.h.)
//
// Files: only regular files are opened (a symbolic link to one is fine). A
// FIFO, socket or device answers kOpenFailed without being opened, because
// opening a FIFO would block. Reads are 64-bit throughout, so files of 4 GiB
// and more are digested over their full length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "hash/hash_algorithm.h"
#include "hash/hash_state.h"
#include "hash/hash_status.h"

namespace orvalin {

// One running digest. Create it value-initialised ({}: no state, id 0,
// passes 0); the engine owns `state` between HashInit and HashFinal.
struct HashContext {
  std::unique_ptr<HashState> state;
  HashAlgorithm algorithm{};
  std::int32_t passes = 0;  // 3 for the HAVAL and TIGER ids, otherwise unused
};

// Stores the id and creates its state (replacing any running one). No context:
// kNullContext. An id the engine does not implement: kUnknownHashType, with the
// id stored and no state created.
HashStatus HashInit(HashContext* context, HashAlgorithm algorithm);

// Adds `length` bytes (zero allowed). No context: kNullContext; no state:
// kInvalidContext; unknown id: kUnknownHashType. `bytes` may be null only when
// `length` is 0 (otherwise kReadFailed and nothing is added).
HashStatus HashUpdate(HashContext* context, const void* bytes, std::size_t length);

// Completes the digest, replaces `text` with it, releases the state. No
// context: kNullContext; unknown id: kUnknownHashType; no state:
// kInvalidContext. The context may then be given to HashInit again.
HashStatus HashFinal(HashContext* context, std::string& text);

// Digest of the whole file. A missing or non-regular file: kOpenFailed (checked
// before the id); unknown id: kUnknownHashType; an empty file, a read error or
// a file that shrinks while read: kReadFailed. `text` changes only on kOk.
// A file that grows while read is digested up to the size it had when opened.
HashStatus HashFile(HashAlgorithm algorithm, const std::string& path, std::string& text);

// Digest of the bytes from `offset` through `last_position`, both inclusive. A
// last position at or past the end means the last byte of the file. Statuses
// as HashFile; an empty range (empty file, offset past the last position or
// past the end) is kReadFailed.
HashStatus HashFileRange(HashAlgorithm algorithm, const std::string& path, std::uint64_t offset,
                         std::uint64_t last_position, std::string& text);

// Size in bytes of a regular file, or -1 when it cannot be opened or is not a
// regular file.
std::int64_t FileSizeOf(const std::string& path);

}  // namespace orvalin
