/*
 * Hashes the bytes in one init, update and final pass, giving the digest text a file holding them
 * must match.
 */
#include "support/digest_of.h"

#include "hash/hash_engine.h"

namespace orvalin::testing {

std::string DigestOf(HashAlgorithm algorithm, std::string_view bytes) {
  HashContext context;
  HashInit(&context, algorithm);
  HashUpdate(&context, bytes.data(), bytes.size());
  std::string text;
  HashFinal(&context, text);
  return text;
}

}  // namespace orvalin::testing
