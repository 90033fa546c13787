// Feeds arbitrary bytes to every algorithm in pieces whose sizes come from the
// input, and checks that the digest equals the one-call digest, and that the
// CPU-specific CRC, Adler-32 and SHA-1 paths agree with their portable twins.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hash/adler32.h"
#include "hash/crc32.h"
#include "hash/hash_engine.h"
#include "hash/sha1.h"

namespace {

// Hashes `size` bytes through init, updates of at most `piece` bytes and final, aborting on any
// status that is not kOk; with size 10 and piece 4 the updates take 4, 4 and 2 bytes.
std::string Digest(orvalin::HashAlgorithm algorithm, const std::uint8_t* data, std::size_t size,
                   std::size_t piece) {
  orvalin::HashContext context;
  if (orvalin::HashInit(&context, algorithm) != orvalin::HashStatus::kOk) std::abort();
  for (std::size_t at = 0; at < size; at += piece) {
    const std::size_t length = size - at < piece ? size - at : piece;
    if (orvalin::HashUpdate(&context, data + at, length) != orvalin::HashStatus::kOk) std::abort();
  }
  std::string text;
  if (orvalin::HashFinal(&context, text) != orvalin::HashStatus::kOk) std::abort();
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks a piece size from 1 to 131 and is then dropped from the data: a first
  // byte of 200 gives 200 % 131 + 1 = 70.
  const std::size_t piece = 1 + data[0] % 131;
  ++data;
  --size;
  for (orvalin::HashAlgorithm algorithm : orvalin::kHashAlgorithmsInListOrder) {
    // MD2 is skipped on inputs above 4096 bytes.
    if (algorithm == orvalin::HashAlgorithm::kMd2 && size > 4096) continue;  // too slow to be useful
    // The whole input in a single update; empty input makes no update call at all.
    const std::string whole = Digest(algorithm, data, size, size == 0 ? 1 : size);
    if (whole.size() != static_cast<std::size_t>(orvalin::HashDigestLength(algorithm))) std::abort();
    // Any split of the same bytes must give the one-call digest.
    if (Digest(algorithm, data, size, piece) != whole) std::abort();
  }
  namespace crc32 = orvalin::crc32;
  // The seed follows the piece size, so the CRC paths are compared from many starting values, not
  // only the usual one.
  const std::uint32_t seed = 0x9E3779B9u * static_cast<std::uint32_t>(piece);
  const std::uint32_t msb = crc32::UpdateMsbFirstPortable(seed, data, size);
  // The portable results are the reference; each faster path below is checked only when its Has
  // function reports it available.
  const std::uint32_t reflected = crc32::UpdateReflectedPortable(seed, data, size);
  if (crc32::HasFoldingPath() && (crc32::UpdateMsbFirstFolding(seed, data, size) != msb ||
                                  crc32::UpdateReflectedFolding(seed, data, size) != reflected)) {
    std::abort();
  }
  if (crc32::HasWideFoldingPath() && (crc32::UpdateMsbFirstWideFolding(seed, data, size) != msb ||
                                      crc32::UpdateReflectedWideFolding(seed, data, size) != reflected)) {
    std::abort();
  }
  if (crc32::HasAvx512FoldingPath() && (crc32::UpdateMsbFirstAvx512Folding(seed, data, size) != msb ||
                                        crc32::UpdateReflectedAvx512Folding(seed, data, size) != reflected)) {
    std::abort();
  }
  // Taken modulo 65521, the Adler-32 modulus, so the start value is one a running Adler-32 can
  // hold.
  const std::uint32_t adler_start = seed % 65521;
  if (orvalin::adler32::HasVectorPath() && orvalin::adler32::UpdateAvx2(adler_start, data, size) !=
                                               orvalin::adler32::UpdatePortable(adler_start, data, size)) {
    std::abort();
  }
  if (orvalin::sha1::HasExtensionsPath()) {
    // The first state word is changed by the seed, then both paths compress only the whole 64-byte
    // blocks: 130 bytes give 2 blocks and leave 2 bytes unused.
    orvalin::sha1::State fast = orvalin::sha1::kInitialState;
    fast[0] ^= seed;
    orvalin::sha1::State portable = fast;
    orvalin::sha1::CompressBlocksExtensions(fast, data, size / 64);
    orvalin::sha1::CompressBlocksPortable(portable, data, size / 64);
    if (fast != portable) std::abort();
  }
  return 0;
}
