// Collects a byte stream into fixed-size blocks for the block digests (MD4,
// MD5, SHA-1, RIPEMD, HAVAL, Tiger) and applies their common padding: one
// marker byte, zeros, then a trailer that ends the last block. Whole blocks are
// passed straight from the input without copying.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvalin {

template <std::size_t kBlockSize>
class BlockBuffer {
 public:
  // Calls compress(const std::uint8_t* blocks, std::size_t block_count) for the full blocks.
  template <class Compress>
  void Update(const std::uint8_t* data, std::size_t length, Compress&& compress) {
    total_bytes_ += length;
    if (fill_ > 0) {
      const std::size_t take = length < kBlockSize - fill_ ? length : kBlockSize - fill_;
      std::memcpy(buffer_ + fill_, data, take);
      fill_ += take;
      data += take;
      length -= take;
      if (fill_ < kBlockSize) return;
      compress(buffer_, 1);
      fill_ = 0;
    }
    if (length >= kBlockSize) {
      compress(data, length / kBlockSize);
      data += length - length % kBlockSize;
      length %= kBlockSize;
    }
    if (length > 0) {
      std::memcpy(buffer_, data, length);
      fill_ = length;
    }
  }

  // Bytes fed so far (modulo 2^64).
  std::uint64_t total_bytes() const { return total_bytes_; }

  // Appends `marker`, zeros up to `trailer_size` bytes before a block end (a
  // whole extra block when fewer are free), then the trailer; compresses.
  template <class Compress>
  void Pad(std::uint8_t marker, const std::uint8_t* trailer, std::size_t trailer_size, Compress&& compress) {
    buffer_[fill_++] = marker;
    if (fill_ > kBlockSize - trailer_size) {
      std::memset(buffer_ + fill_, 0, kBlockSize - fill_);
      compress(buffer_, 1);
      fill_ = 0;
    }
    std::memset(buffer_ + fill_, 0, kBlockSize - trailer_size - fill_);
    std::memcpy(buffer_ + kBlockSize - trailer_size, trailer, trailer_size);
    compress(buffer_, 1);
    fill_ = 0;
  }

 private:
  std::uint8_t buffer_[kBlockSize];
  std::size_t fill_ = 0;
  std::uint64_t total_bytes_ = 0;
};

}  // namespace orvalin
