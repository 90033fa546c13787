// One pass over a file (or a byte range of it) that yields the engine digest
// and, on request, the 128-bit verification digest of exactly the same bytes.
// HashFile and HashFileRange are built on it, so statuses and the bytes covered
// are the same. For the content pass of a search, whose 32-bit checksum keys
// need a wider second opinion without reading the file twice.
//
// Reading: one open, then the range in blocks of at most 1 MiB (see
// block_reader.h), each block fed to both digests in turn
// while it is still in the cache; on request, pieces on several threads. Only regular files
// are opened; anything else is kOpenFailed. Thread-safe: no shared state.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "hash/block_reader.h"
#include "hash/hash_algorithm.h"
#include "hash/hash_status.h"
#include "hash/verification_digest.h"

namespace orvalin {

struct FileDigestRequest {
  HashAlgorithm algorithm = kDefaultHashAlgorithm;
  std::uint64_t offset = 0;
  // Inclusive; none, or a position at or past the end, means the last byte.
  std::optional<std::uint64_t> last_position = std::nullopt;
  bool want_verification = false;
  // Checked before each block; when it reads true the pass ends early with
  // `stopped` set and status kReadFailed. May be null.
  const std::atomic<bool>* stop = nullptr;
  // Copies: measured faster than mappings for every kind of cached file here
  // (see block_reader.h), except files the cache holds in 2 MiB folios, which
  // kMapHugePages maps; that one is for reading one file at a time.
  ReadMethod read_method = ReadMethod::kCopy;
  // A long range of a digest whose pieces join (CRC32, CRC32B, Adler32) may be
  // read as pieces on several threads at once (see piece_reader.h): for one
  // file at a time, as the hash command does; a search already reads several
  // files at once. Not with want_verification, which cannot be joined.
  bool read_in_pieces = false;
};

struct FileDigest {
  HashStatus status = HashStatus::kOk;
  std::string text;          // the engine digest, when status is kOk
  CheckDigest verification;  // when requested and status is kOk
  // Bytes digested: the range length on success (read in pieces, a failed or
  // stopped pass may have digested bytes that are not all at its start).
  std::uint64_t bytes_read = 0;
  bool stopped = false;
};

// Statuses in order of checking: kOpenFailed (missing, unreadable or not a
// regular file), kUnknownHashType, kReadFailed (a range starting past the end
// of a non-empty file, read error, the file shrank, or stopped). An empty file
// read from its start gives the digest of empty input.
FileDigest DigestFile(const std::string& path, const FileDigestRequest& request);

// The same for a regular file the caller has open (`fd`, left open) and
// whose size it read (`size`), for callers that open files relative to their
// folder or need the descriptor's status around the read.
FileDigest DigestOpenFile(int fd, std::uint64_t size, const FileDigestRequest& request);

// Opens `path` for reading when it names a regular file, and sets `size`;
// -1 otherwise. A FIFO swapped in after the status was read does not block
// the open (O_NONBLOCK changes nothing for regular files).
int OpenRegularFile(const std::string& path, std::uint64_t& size);

}  // namespace orvalin
