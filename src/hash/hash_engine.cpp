#include "hash/hash_engine.h"

#include "hash/file_digest.h"
#include "hash/hash_families.h"

namespace orvalin {
namespace {

std::unique_ptr<HashState> CreateState(HashAlgorithm algorithm) {
  switch (algorithm) {
    case HashAlgorithm::kAdler32:
    case HashAlgorithm::kCrc32:
    case HashAlgorithm::kCrc32b:
      return MakeChecksumState(algorithm);
    case HashAlgorithm::kMd2:
    case HashAlgorithm::kMd4:
    case HashAlgorithm::kMd5:
      return MakeMdState(algorithm);
    case HashAlgorithm::kSha1:
    case HashAlgorithm::kRipemd128:
    case HashAlgorithm::kRipemd160:
      return MakeShaRipemdState(algorithm);
    case HashAlgorithm::kHaval128:
    case HashAlgorithm::kHaval160:
    case HashAlgorithm::kHaval192:
      return MakeHavalState(algorithm);
    case HashAlgorithm::kTiger128:
    case HashAlgorithm::kTiger160:
    case HashAlgorithm::kTiger192:
      return MakeTigerState(algorithm);
  }
  return nullptr;
}

bool UsesPasses(HashAlgorithm algorithm) {
  switch (algorithm) {
    case HashAlgorithm::kHaval128:
    case HashAlgorithm::kHaval160:
    case HashAlgorithm::kHaval192:
    case HashAlgorithm::kTiger128:
    case HashAlgorithm::kTiger160:
    case HashAlgorithm::kTiger192:
      return true;
    default:
      return false;
  }
}

HashStatus CopyTextOnSuccess(const FileDigest& digest, std::string& text) {
  if (digest.status == HashStatus::kOk) text = digest.text;
  return digest.status;
}

}  // namespace

HashStatus HashInit(HashContext* context, HashAlgorithm algorithm) {
  if (context == nullptr) return HashStatus::kNullContext;
  context->algorithm = algorithm;
  context->state = CreateState(algorithm);
  if (!context->state) return HashStatus::kUnknownHashType;
  if (UsesPasses(algorithm)) context->passes = 3;
  return HashStatus::kOk;
}

HashStatus HashUpdate(HashContext* context, const void* bytes, std::size_t length) {
  if (context == nullptr) return HashStatus::kNullContext;
  if (!context->state) return HashStatus::kInvalidContext;
  if (!IsKnownHashAlgorithm(context->algorithm)) return HashStatus::kUnknownHashType;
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
  return CopyTextOnSuccess(DigestFile(path, request), text);
}

HashStatus HashFileRange(HashAlgorithm algorithm, const std::string& path, std::uint64_t offset,
                         std::uint64_t last_position, std::string& text) {
  FileDigestRequest request;
  request.algorithm = algorithm;
  request.offset = offset;
  request.last_position = last_position;
  return CopyTextOnSuccess(DigestFile(path, request), text);
}

}  // namespace orvalin
