#include "hash/verification_digest.h"

#include <bit>
#include <cstring>

#include "hash/byte_order.h"
#include "hash/hex_digits.h"

namespace orvalin {
namespace {

constexpr std::uint64_t kC1 = 0x87c37b91114253d5ull;
constexpr std::uint64_t kC2 = 0x4cf5ad432745937full;

inline std::uint64_t MixK1(std::uint64_t k) { return std::rotl(k * kC1, 31) * kC2; }
inline std::uint64_t MixK2(std::uint64_t k) { return std::rotl(k * kC2, 33) * kC1; }

inline std::uint64_t FinalMix(std::uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdull;
  k ^= k >> 33;
  k *= 0xc4ceb9fe1a85ec53ull;
  k ^= k >> 33;
  return k;
}

}  // namespace

std::string Digest128Hex(const Digest128& digest) {
  std::uint8_t raw[16];
  bytes::StoreLe64(raw, digest.h1);
  bytes::StoreLe64(raw + 8, digest.h2);
  std::string text;
  AppendHexBytes(text, raw, 16);
  return text;
}

VerificationDigest::VerificationDigest(std::uint32_t seed) : h1_(seed), h2_(seed) {}

void VerificationDigest::Mix(const std::uint8_t* block) {
  h1_ ^= MixK1(bytes::LoadLe64(block));
  h1_ = std::rotl(h1_, 27) + h2_;
  h1_ = h1_ * 5 + 0x52dce729;
  h2_ ^= MixK2(bytes::LoadLe64(block + 8));
  h2_ = std::rotl(h2_, 31) + h1_;
  h2_ = h2_ * 5 + 0x38495ab5;
}

void VerificationDigest::Update(const void* bytes_in, std::size_t length) {
  const auto* data = static_cast<const std::uint8_t*>(bytes_in);
  total_ += length;
  if (pending_size_ > 0) {
    const std::size_t take = length < 16 - pending_size_ ? length : 16 - pending_size_;
    std::memcpy(pending_ + pending_size_, data, take);
    pending_size_ += take;
    data += take;
    length -= take;
    if (pending_size_ < 16) return;
    Mix(pending_);
    pending_size_ = 0;
  }
  for (; length >= 16; data += 16, length -= 16) Mix(data);
  if (length > 0) {
    std::memcpy(pending_, data, length);
    pending_size_ = length;
  }
}

Digest128 VerificationDigest::Final() const {
  std::uint64_t h1 = h1_, h2 = h2_;
  std::uint64_t k1 = 0, k2 = 0;
  for (std::size_t i = pending_size_; i > 8; --i)
    k2 |= static_cast<std::uint64_t>(pending_[i - 1]) << (8 * (i - 9));
  for (std::size_t i = pending_size_ < 8 ? pending_size_ : 8; i > 0; --i) {
    k1 |= static_cast<std::uint64_t>(pending_[i - 1]) << (8 * (i - 1));
  }
  if (pending_size_ > 8) h2 ^= MixK2(k2);
  if (pending_size_ > 0) h1 ^= MixK1(k1);
  h1 ^= total_;
  h2 ^= total_;
  h1 += h2;
  h2 += h1;
  h1 = FinalMix(h1);
  h2 = FinalMix(h2);
  h1 += h2;
  h2 += h1;
  return {h1, h2};
}

}  // namespace orvalin
