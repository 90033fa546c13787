// What a search keeps of each row's proof of contents until it has grouped
// the rows: 16 bytes instead of the 32 of a check digest, comparison token
// or run number, which spares 16 MB at a million files.
//
// The 32 bytes are folded by a SHA-256 under a key drawn for each search, so
// two different proofs fold to one value only by chance (2^-128 a pair): nobody
// who crafts files can aim at a collision, as the key is unknown until the
// search runs and gone when it ends.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <cstring>

#include "hash/sha256.h"
#include "hash/verification_digest.h"
#include "search/digest_memory.h"

namespace orvalin {

struct ContentProof {
  std::array<std::uint8_t, 16> bytes{};
  auto operator<=>(const ContentProof&) const = default;
};

// A row's proof and the times the scan read for it never need the room at
// once: with a digest memory the scan leaves the times in the row's proof
// slot, and the content pass takes them before it proves the row, which
// spares another 16 MB at a million files.
static_assert(sizeof(ScannedFileTimes) == sizeof(ContentProof));
inline ContentProof SlotHoldingTimes(const ScannedFileTimes& times) {
  ContentProof slot;
  std::memcpy(slot.bytes.data(), &times, sizeof times);
  return slot;
}
inline ScannedFileTimes TimesHeldIn(const ContentProof& slot) {
  ScannedFileTimes times;
  std::memcpy(&times, slot.bytes.data(), sizeof times);
  return times;
}

class ContentProofFold {
 public:
  // A fresh key.
  ContentProofFold();
  ContentProof operator()(const CheckDigest& proof) const;

 private:
  sha256::Hasher keyed_;  // fed with the key only
};

}  // namespace orvalin
