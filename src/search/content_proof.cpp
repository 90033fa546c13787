#include "search/content_proof.h"

#include <algorithm>

#include "search/comparison_token.h"

namespace orvalin {

ContentProofFold::ContentProofFold() {
  // 16 bytes of key and 32 of proof fill a single block of the hash.
  const CheckDigest key = NewComparisonToken();
  keyed_.Update(key.bytes.data(), 16);
}

ContentProof ContentProofFold::operator()(const CheckDigest& proof) const {
  sha256::Hasher hasher = keyed_;
  hasher.Update(proof.bytes.data(), proof.bytes.size());
  const sha256::Digest digest = hasher.Final();
  ContentProof folded;
  std::copy_n(digest.begin(), folded.bytes.size(), folded.bytes.begin());
  return folded;
}

}  // namespace orvalin
