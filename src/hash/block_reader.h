// The reading loop of the file digests: hands a byte range of an open regular
// file to a consumer in order, in blocks of at most 1 MiB, so memory use does
// not grow with the file.
//
// Copies (pread into one 1 MiB buffer) are the usual way: on a page-cached
// file they kept closest to `dd bs=1M` of the same file whether the cache
// holds it in 4 KiB pages or in large folios, on ext4 and on tmpfs, while a
// mapping paid for the first touch of every mapped page (two to nine times
// dd's time in a virtual machine). Smaller buffers cost more calls, larger
// ones fall out of the CPU cache before the digest reads them.
//
// On request, ranges of 256 KiB and more are read through a memory mapping, in
// windows of 16 MiB. A file that shrinks under the mapping fails the read (the
// SIGBUS is caught); where mapping is refused, the range is read with pread.
//
// Or, on request, mapped only where the page cache holds the file in 2 MiB
// folios (as ext4 does for a file written in large blocks): mapped at an
// address aligned like the file offset, each such folio takes one page-table
// entry, so the digest reads the cached bytes about as fast as a copy would
// move them, and the copy is saved. The page tables of each window are filled
// in one call before it is read, which must take one fault per 2 MiB page
// (the two ends of the first are tried alone first). At the first window held
// in smaller pages, where a mapping costs several times a copy, the rest of
// the range is copied. Windows are long because every unmapping costs as much
// as filling the page tables of 64 MiB in a virtual machine.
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
inline constexpr std::uint64_t kMappedReadMinimum = std::uint64_t{256} << 10;
inline constexpr std::uint64_t kMapWindowSize = std::uint64_t{16} << 20;
inline constexpr std::uint64_t kHugePageSize = std::uint64_t{2} << 20;
inline constexpr std::uint64_t kHugeMapWindowSize = std::uint64_t{256} << 20;

enum class ReadMethod {
  kMapLongRanges,  // mapped from kMappedReadMinimum up
  kCopy,           // pread only: faster on cached files, and scales with threads, since
                   // every unmapping interrupts the process's other threads (TLB shootdown)
  kMapHugePages,   // mapped where the cache holds 2 MiB folios, copied elsewhere; for
                   // one long file at a time (few windows, so few unmappings)
};

// Reads `count` bytes from position `start` of `fd`, in order, on the calling
// thread. `stop` may be null. The consumer must not throw, and must hold no
// objects that need destroying while it reads the bytes (a fault in mapped
// memory abandons it without unwinding).
BlockReadResult ReadBlocks(int fd, std::uint64_t start, std::uint64_t count, const std::atomic<bool>* stop,
                           const BlockConsumer& consume, ReadMethod method = ReadMethod::kCopy);

// ReadBlocks with kMapHugePages, whatever the range's length, in windows of
// `window_size` (a multiple of kHugePageSize); tests pass short windows.
BlockReadResult ReadBlocksMappingHugePages(int fd, std::uint64_t start, std::uint64_t count,
                                           const std::atomic<bool>* stop, const BlockConsumer& consume,
                                           std::uint64_t window_size = kHugeMapWindowSize);

}  // namespace orvalin
