// Digesting a long byte range of a file as pieces read side by side on several
// threads, for the digests whose pieces join (HashState::NewPiece: the CRCs and
// Adler32). Reading a cached file is a copy by the kernel that runs at one
// core's speed, so one thread reading and digesting in turn stays behind a
// plain copy of the file (the CRC adds a quarter to half of the copy's time);
// pieces on two free cores get ahead of it. When every processor is already
// busy they gain nothing: the process gets no more time for having more threads.
//
// The caller's thread reads the first piece, one new thread each of the
// others; all of them end at the next block once `stop` reads true or another
// piece fails. Where a thread cannot be started its piece is read on the
// caller's thread afterwards. Anything short, too few processors, or a digest
// that cannot be joined is read in one piece on the caller's thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "hash/block_reader.h"
#include "hash/hash_state.h"

namespace orvalin {

inline constexpr int kMaxPieces = 4;
// Starting a thread costs tens of microseconds; a piece is read in about 0.3 ms.
inline constexpr std::uint64_t kMinimumPieceSize = std::uint64_t{2} << 20;

// Pieces a range of `count` bytes is read in, given `processors` usable ones.
int PieceCount(std::uint64_t count, int processors);

// Processors this process may run on (its affinity mask), at least 1.
int UsableProcessors();

// Feeds bytes `start` to `start + count - 1` of `fd` to `state` as ReadBlocks
// would, with the same results: kFailed when any piece fails (a read error,
// the file ended early), else kStopped when `stop` was seen. `bytes_digested`
// gets the bytes fed in all pieces (the count on success).
BlockReadResult DigestInPieces(int fd, std::uint64_t start, std::uint64_t count,
                               const std::atomic<bool>* stop, HashState& state, ReadMethod method,
                               std::uint64_t& bytes_digested, int processors = UsableProcessors());

}  // namespace orvalin
