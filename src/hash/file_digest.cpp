/*
 * Opens a path only when it names a regular file, and digests a byte range of it in one read with
 * the engine algorithm and, on request, the verification digest. DigestFile opens through
 * OpenRegularFile and passes the descriptor to DigestOpenFile. DigestOpenFile clamps the range and
 * handles the empty cases, then reads in pieces into the engine state or in blocks whose callback
 * feeds both digests.
 */
#include "hash/file_digest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hash/block_reader.h"
#include "hash/hash_engine.h"
#include "hash/piece_reader.h"
#include "platform/unique_fd.h"

namespace orvalin {

// stat runs before open, so a non-regular path is refused without being opened; fstat checks again
// because the path may name a different file by the time it is opened.
int OpenRegularFile(const std::string& path, std::uint64_t& size) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
    ::close(fd);
    return -1;
  }
  size = static_cast<std::uint64_t>(info.st_size);
  return fd;
}

std::int64_t FileSizeOf(const std::string& path) {
  std::uint64_t size = 0;
  const UniqueFd file(OpenRegularFile(path, size));
  return file.get() < 0 ? -1 : static_cast<std::int64_t>(size);
}

FileDigest DigestFile(const std::string& path, const FileDigestRequest& request) {
  std::uint64_t size = 0;
  const UniqueFd file(OpenRegularFile(path, size));
  if (file.get() < 0) {
    FileDigest result;
    result.status = HashStatus::kOpenFailed;
    return result;
  }
  return DigestOpenFile(file.get(), size, request);
}

FileDigest DigestOpenFile(int fd, std::uint64_t size, const FileDigestRequest& request) {
  FileDigest result;
  HashContext context;
  result.status = HashInit(&context, request.algorithm);
  if (result.status != HashStatus::kOk) return result;

  const std::uint64_t start = request.offset;
  // With no last position the range ends at the last byte; a 10-byte file given last_position 50
  // clamps to 9, and offset 3 then covers 9 - 3 + 1 = 7 bytes.
  std::uint64_t last = request.last_position.value_or(size == 0 ? 0 : size - 1);
  if (size > 0 && last >= size) last = size - 1;
  // An empty file has contents too: the digest of empty input.
  if (size == 0 && start == 0) {
    result.status = HashFinal(&context, result.text);
    if (request.want_verification) result.verification = VerificationDigest().Final();
    return result;
  }
  // Nothing to read: the first read would deliver no bytes.
  if (size == 0 || start > last) {
    result.status = HashStatus::kReadFailed;
    return result;
  }
  const std::uint64_t count = last - start + 1;
  std::optional<VerificationDigest> verification;
  if (request.want_verification) verification.emplace();
  BlockReadResult read;
  // Pieces go straight into the engine state and never reach the callback, which is why
  // verification rules them out.
  if (request.read_in_pieces && !verification) {
    read = DigestInPieces(fd, start, count, request.stop, *context.state, request.read_method,
                          result.bytes_read);
  } else {
    read = ReadBlocks(
        fd, start, count, request.stop,
        [&](const std::uint8_t* bytes, std::size_t length) {
          HashUpdate(&context, bytes, length);
          if (verification) verification->Update(bytes, length);
          result.bytes_read += length;
        },
        request.read_method);
  }
  // Stopping also counts as kReadFailed; only the flag tells it apart.
  if (read != BlockReadResult::kComplete) {
    result.stopped = read == BlockReadResult::kStopped;
    result.status = HashStatus::kReadFailed;
    return result;
  }
  result.status = HashFinal(&context, result.text);
  if (verification) result.verification = verification->Final();
  return result;
}

}  // namespace orvalin
