/*
 * Digests a batch of small files through a SmallFileReader. The jobs' files are handed over in job
 * order, so each callback index also picks its job. Each file read is hashed under the chosen
 * algorithm and, when the job asks, given a verification digest, and the result is passed on to
 * done.
 */
#include "search/small_file_digests.h"

#include <vector>

#include "hash/hash_engine.h"
#include "hash/verification_digest.h"

namespace orvalin {

void DigestSmallFiles(SmallFileReader& reader, std::span<const SmallDigestJob> jobs, HashAlgorithm algorithm,
                      bool with_status, const SmallDigestConsumer& done) {
  std::vector<SmallFile> files;
  files.reserve(jobs.size());
  for (const SmallDigestJob& job : jobs) files.push_back(job.file);
  // One FileDigest is reused for every file, so done sees a pointer that is valid only during its
  // call and must copy what it keeps.
  FileDigest digest;
  auto consume = [&](std::size_t index, const std::uint8_t* bytes, std::size_t length, bool ok,
                     const struct statx* after) {
    if (!ok) {
      done(index, nullptr, after);
      return;
    }
    HashContext context;
    // Reset so no field, such as the verification, carries over from the previous file.
    digest = FileDigest{};
    digest.status = HashInit(&context, algorithm);
    if (digest.status == HashStatus::kOk) {
      HashUpdate(&context, bytes, length);
      digest.status = HashFinal(&context, digest.text);
    }
    // The verification is computed only when the main hash succeeded.
    if (digest.status == HashStatus::kOk && jobs[index].want_verification) {
      VerificationDigest verification;
      verification.Update(bytes, length);
      digest.verification = verification.Final();
    }
    digest.bytes_read = length;
    done(index, &digest, after);
  };
  if (with_status) {
    reader.ReadWithStatus(files, consume);
  } else {
    // The plain read gives no status, so every file reports a null status.
    reader.Read(files, [&](std::size_t index, const std::uint8_t* bytes, std::size_t length, bool ok) {
      consume(index, bytes, length, ok, nullptr);
    });
  }
}

}  // namespace orvalin
