// Keys of many small files read whole in batches: through io_uring a batch of
// files costs one system call instead of an open, a read and a close each,
// which is most of what a search of a tree of tiny files spends.
#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include "hash/file_digest.h"
#include "platform/small_file_reader.h"

namespace orvalin {

// Files at most this long are read whole in batches (their buffers are held
// together, SmallFileReader::kBatchSize at a time).
inline constexpr std::uint64_t kSmallFileBytes = 16 * 1024;

struct SmallDigestJob {
  SmallFile file;  // its size as scanned, at most kSmallFileBytes
  bool want_verification = false;
};

using SmallDigestConsumer =
    std::function<void(std::size_t index, const FileDigest* digest, const struct statx* after)>;

// Reads `jobs` with `reader` and calls `done(index, digest, after)` for each,
// in order, with the file's digest under `algorithm`; `digest` is null for a
// file the batch could not read as scanned (gone, unreadable, another size),
// which the caller digests on its own to learn what became of it. With
// `with_status`, `after` is the open file's status taken after its read
// (see SmallFileReader::ReadWithStatus); otherwise null.
void DigestSmallFiles(SmallFileReader& reader, std::span<const SmallDigestJob> jobs, HashAlgorithm algorithm,
                      bool with_status, const SmallDigestConsumer& done);

}  // namespace orvalin
