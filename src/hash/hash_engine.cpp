/*
 * Runs a digest through HashInit, HashUpdate and HashFinal over the state made by the table's
 * factory, and builds the file calls on DigestFile. Finishing releases the state, so any later
 * update or finish reports kInvalidContext until HashInit runs again.
 */
#include "hash/hash_engine.h"

#include "hash/file_digest.h"

namespace orvalin {
namespace {

// On failure `text` keeps whatever the caller had in it.
HashStatus CopyTextOnSuccess(const FileDigest& digest, std::string& text) {
  if (digest.status == HashStatus::kOk) text = digest.text;
  return digest.status;
}

}  // namespace

HashStatus HashInit(HashContext* context, HashAlgorithm algorithm) {
  if (context == nullptr) return HashStatus::kNullContext;
  context->algorithm = algorithm;
  const HashAlgorithmInfo* info = FindHashAlgorithm(algorithm);
  // The assignment also drops any state from an earlier HashInit; an unknown id leaves it null.
  context->state = info == nullptr ? nullptr : info->make_state();
  if (!context->state) return HashStatus::kUnknownHashType;
  context->passes = info->passes;
  return HashStatus::kOk;
}

HashStatus HashUpdate(HashContext* context, const void* bytes, std::size_t length) {
  if (context == nullptr) return HashStatus::kNullContext;
  if (!context->state) return HashStatus::kInvalidContext;
  if (!IsKnownHashAlgorithm(context->algorithm)) return HashStatus::kUnknownHashType;
  // An empty update succeeds before the null check, so (nullptr, 0) is accepted.
  if (length == 0) return HashStatus::kOk;
  if (bytes == nullptr) return HashStatus::kReadFailed;
  context->state->Update(static_cast<const std::uint8_t*>(bytes), length);
  return HashStatus::kOk;
}

HashStatus HashFinal(HashContext* context, std::string& text) {
  if (context == nullptr) return HashStatus::kNullContext;
  if (!IsKnownHashAlgorithm(context->algorithm)) return HashStatus::kUnknownHashType;
  if (!context->state) return HashStatus::kInvalidContext;
  context->state->Final(text);
  context->state.reset();
  return HashStatus::kOk;
}

HashStatus HashFile(HashAlgorithm algorithm, const std::string& path, std::string& text) {
  FileDigestRequest request;
  request.algorithm = algorithm;
  // Pieces and huge-page mappings replace the request defaults; no verification digest is asked
  // for, so the piece path can be taken.
  request.read_in_pieces = true;
  request.read_method = ReadMethod::kMapHugePages;
  return CopyTextOnSuccess(DigestFile(path, request), text);
}

HashStatus HashFileRange(HashAlgorithm algorithm, const std::string& path, std::uint64_t offset,
                         std::uint64_t last_position, std::string& text) {
  FileDigestRequest request;
  request.algorithm = algorithm;
  request.read_in_pieces = true;
  request.read_method = ReadMethod::kMapHugePages;
  request.offset = offset;
  // The position is always set, so DigestOpenFile clamps a value past the end to the last byte.
  request.last_position = last_position;
  return CopyTextOnSuccess(DigestFile(path, request), text);
}

}  // namespace orvalin
