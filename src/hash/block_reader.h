// The reading loop of the file digests: reads a byte range of an open regular
// file in 1 MiB blocks into one buffer and hands each block to a consumer as it
// is read, so memory use does not grow with the file and no byte is copied
// twice. Sequential read-ahead is requested from the kernel.
//
// (A read-ahead thread overlapping reads with digesting was tried: on a loaded
// two-core machine it was slower than this loop, which already keeps within a
// few percent of `dd bs=1M` with the folding CRC.)
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace orvalin {

enum class BlockReadResult {
  kComplete,  // all `count` bytes were handed over
  kFailed,    // a read failed, or the file ended before the range did
  kStopped,   // `stop` read true before a block
};

using BlockConsumer = std::function<void(const std::uint8_t* bytes, std::size_t length)>;

inline constexpr std::size_t kReadBlockSize = std::size_t{1} << 20;

// Reads `count` bytes from position `start` of `fd`, in order, on the calling
// thread. `stop` may be null.
BlockReadResult ReadBlocks(int fd, std::uint64_t start, std::uint64_t count, const std::atomic<bool>* stop,
                           const BlockConsumer& consume);

}  // namespace orvalin
