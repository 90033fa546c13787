/*
 * Tests the file digest layer. HashFile and HashFileRange write a hex digest text, and DigestFile
 * returns a FileDigest with status, text, byte count, the optional verification digest and a
 * stopped flag. Each result is compared with DigestOf or VerificationOf over the same bytes held
 * in memory, so what is under test is the file reading: blocks, pieces, inclusive ranges, read
 * methods and offsets past 4 GiB. Fixture tests write into their own TempDir, and failing calls
 * must leave the output text unchanged.
 */
#include "hash/file_digest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "hash/hash_engine.h"
#include "support/digest_of.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::TempDir;

using testing::DigestOf;

std::string PatternBytes(std::size_t size) {
  std::string bytes(size, '\0');
  // i*7919 alone would repeat every 256 bytes; adding i/251 shifts the pattern every 251 bytes, so
  // blocks at different positions in a file differ.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + i / 251) & 0xFF);
  return bytes;
}

// Reference verification digest of bytes already in memory.
CheckDigest VerificationOf(std::string_view bytes) {
  VerificationDigest digest;
  digest.Update(bytes.data(), bytes.size());
  return digest.Final();
}

// Gives each test a fresh temporary directory through dir_.
class FileDigestTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(FileDigestTest, WholeFileEqualsMemoryDigestForEveryAlgorithm) {
  // Over 1 MiB, so the read loop takes several blocks.
  const std::string bytes = PatternBytes((1 << 20) + 4099);
  const std::string path = dir_.WriteFile("data.bin", bytes);
  for (HashAlgorithm algorithm : kHashAlgorithmsInListOrder) {
    std::string text;
    ASSERT_EQ(HashFile(algorithm, path, text), HashStatus::kOk) << HashAlgorithmName(algorithm);
    EXPECT_EQ(text, DigestOf(algorithm, bytes)) << HashAlgorithmName(algorithm);
  }
}

// Read in pieces on request: the joinable digests from several threads, the
// others and the verification digest in one stream; the same texts either way.
TEST_F(FileDigestTest, PiecesOnRequestGiveTheSameDigests) {
  const std::string bytes = PatternBytes((5 << 20) + 4099);
  const std::string path = dir_.WriteFile("pieces.bin", bytes);
  for (HashAlgorithm algorithm : kHashAlgorithmsInListOrder) {
    // 5 MiB plus 4099 bytes read in pieces; every algorithm must still give the in-memory text and
    // count every byte.
    const FileDigest digest = DigestFile(path, {.algorithm = algorithm, .read_in_pieces = true});
    ASSERT_EQ(digest.status, HashStatus::kOk) << HashAlgorithmName(algorithm);
    EXPECT_EQ(digest.text, DigestOf(algorithm, bytes)) << HashAlgorithmName(algorithm);
    EXPECT_EQ(digest.bytes_read, bytes.size());
  }
  const FileDigest verified = DigestFile(
      path, {.algorithm = HashAlgorithm::kCrc32b, .want_verification = true, .read_in_pieces = true});
  EXPECT_EQ(verified.text, DigestOf(HashAlgorithm::kCrc32b, bytes));
  EXPECT_EQ(CheckDigestHex(verified.verification), CheckDigestHex(VerificationOf(bytes)));
  // offset and last_position are both inclusive: 3 through (5<<20)-2 is (5<<20)-4 bytes, the
  // substr below.
  const FileDigest range = DigestFile(path, {.algorithm = HashAlgorithm::kCrc32,
                                             .offset = 3,
                                             .last_position = (5 << 20) - 2,
                                             .read_in_pieces = true});
  EXPECT_EQ(range.text, DigestOf(HashAlgorithm::kCrc32, std::string_view(bytes).substr(3, (5 << 20) - 4)));
}

TEST_F(FileDigestTest, MultiBlockFileWithVerification) {
  const std::string bytes = PatternBytes((3 << 20) + 77);
  const std::string path = dir_.WriteFile("large.bin", bytes);
  // Default read mode with a verification digest beside CRC-32B, over 3 MiB plus 77 bytes, so both
  // are fed across several blocks and must see the same bytes.
  FileDigestRequest request;
  request.algorithm = HashAlgorithm::kCrc32b;
  request.want_verification = true;
  const FileDigest digest = DigestFile(path, request);
  ASSERT_EQ(digest.status, HashStatus::kOk);
  EXPECT_EQ(digest.text, DigestOf(HashAlgorithm::kCrc32b, bytes));
  VerificationDigest expected;
  expected.Update(bytes.data(), bytes.size());
  EXPECT_EQ(digest.verification, expected.Final());
  EXPECT_EQ(digest.bytes_read, bytes.size());
}

TEST_F(FileDigestTest, RangeUpToPosition10240) {
  for (std::size_t size : {10240u, 10241u, 20000u}) {
    const std::string bytes = PatternBytes(size);
    const std::string path = dir_.WriteFile("range.bin", bytes);
    // last_position 10240 is inclusive, so the range holds 10241 bytes when the file is long
    // enough: 10240 for the 10240-byte file, 10241 for the others.
    const std::size_t covered = std::min<std::size_t>(size, 10241);
    std::string text;
    ASSERT_EQ(HashFileRange(HashAlgorithm::kCrc32, path, 0, 10240, text), HashStatus::kOk) << size;
    EXPECT_EQ(text, DigestOf(HashAlgorithm::kCrc32, std::string_view(bytes).substr(0, covered))) << size;
    // DigestFile with the same last position must report that count in bytes_read.
    const FileDigest digest = DigestFile(path, {.algorithm = HashAlgorithm::kMd5, .last_position = 10240});
    EXPECT_EQ(digest.bytes_read, covered);
  }
}

TEST_F(FileDigestTest, RangesWithOffsets) {
  const std::string bytes = PatternBytes(5000);
  const std::string path = dir_.WriteFile("offsets.bin", bytes);
  std::string text;
  ASSERT_EQ(HashFileRange(HashAlgorithm::kSha1, path, 100, 199, text), HashStatus::kOk);
  EXPECT_EQ(text, DigestOf(HashAlgorithm::kSha1, std::string_view(bytes).substr(100, 100)));
  // A one-byte range, the last byte of the file.
  ASSERT_EQ(HashFileRange(HashAlgorithm::kSha1, path, 4999, 4999, text), HashStatus::kOk);
  EXPECT_EQ(text, DigestOf(HashAlgorithm::kSha1, std::string_view(bytes).substr(4999, 1)));
  // Empty ranges read nothing and fail like a read at the end of the file.
  text = "kept";
  // 200 to 100 ends before it starts, and 5000 is one past the last byte of a 5000-byte file.
  EXPECT_EQ(HashFileRange(HashAlgorithm::kSha1, path, 200, 100, text), HashStatus::kReadFailed);
  EXPECT_EQ(HashFileRange(HashAlgorithm::kSha1, path, 5000, 6000, text), HashStatus::kReadFailed);
  EXPECT_EQ(text, "kept");
}

TEST_F(FileDigestTest, EmptyFileGivesTheDigestOfEmptyInput) {
  const std::string path = dir_.WriteFile("empty", "");
  for (HashAlgorithm algorithm : kHashAlgorithmsInListOrder) {
    std::string whole, range;
    EXPECT_EQ(HashFile(algorithm, path, whole), HashStatus::kOk);
    // Unlike a range past the end of a nonempty file, a range from 0 in an empty file succeeds
    // with the empty-input digest.
    EXPECT_EQ(HashFileRange(algorithm, path, 0, 10240, range), HashStatus::kOk);
    EXPECT_EQ(whole, DigestOf(algorithm, ""));
    EXPECT_EQ(range, whole);
  }
  std::string text;
  HashFile(HashAlgorithm::kMd5, path, text);
  EXPECT_EQ(text, "d41d8cd98f00b204e9800998ecf8427e");
  FileDigestRequest request;
  request.want_verification = true;
  // The verification digest of no bytes equals the SHA-256 of empty input, the first vector in the
  // check digest tests.
  EXPECT_EQ(CheckDigestHex(DigestFile(path, request).verification),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(FileSizeOf(path), 0);
}

TEST_F(FileDigestTest, MissingFileAndUnknownId) {
  const std::string missing = dir_.Join("missing");
  const std::string existing = dir_.WriteFile("x", "abc");
  // An id outside the enum's named values.
  const auto unknown = static_cast<HashAlgorithm>(270);
  std::string text = "kept";
  EXPECT_EQ(HashFile(HashAlgorithm::kCrc32, missing, text), HashStatus::kOpenFailed);
  EXPECT_EQ(HashFile(unknown, missing, text), HashStatus::kOpenFailed);  // the size is taken first
  EXPECT_EQ(HashFile(unknown, existing, text), HashStatus::kUnknownHashType);
  EXPECT_EQ(HashFileRange(unknown, existing, 0, 1, text), HashStatus::kUnknownHashType);
  // None of the failed calls wrote to text.
  EXPECT_EQ(text, "kept");
  // FileSizeOf answers -1 when there is no file to measure.
  EXPECT_EQ(FileSizeOf(missing), -1);
  EXPECT_EQ(FileSizeOf(existing), 3);
}

// Opening a FIFO would block until a writer came; it must be refused instead.
TEST_F(FileDigestTest, SpecialFilesAreRefusedWithoutOpening) {
  const std::string fifo = dir_.Join("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string symlink_to_fifo = dir_.Join("fifo-link");
  std::filesystem::create_symlink(fifo, symlink_to_fifo);
  // A FIFO, a link to it, a directory and a character device: each must fail to open, report size
  // -1 and leave text alone, without the test blocking.
  for (const std::string& path : {fifo, symlink_to_fifo, dir_.path().string(), std::string("/dev/null")}) {
    std::string text = "kept";
    EXPECT_EQ(HashFile(HashAlgorithm::kCrc32, path, text), HashStatus::kOpenFailed) << path;
    EXPECT_EQ(HashFileRange(HashAlgorithm::kCrc32, path, 0, 10, text), HashStatus::kOpenFailed) << path;
    EXPECT_EQ(FileSizeOf(path), -1) << path;
    EXPECT_EQ(text, "kept");
  }
  // A link to a regular file is followed.
  const std::string target = dir_.WriteFile("target", "abc");
  std::filesystem::create_symlink(target, dir_.Join("link"));
  std::string text;
  EXPECT_EQ(HashFile(HashAlgorithm::kCrc32b, dir_.Join("link"), text), HashStatus::kOk);
  // The CRC-32B text of abc, as in the engine's published vectors, shows the target's bytes were
  // read.
  EXPECT_EQ(text, "c2412435");
}

TEST_F(FileDigestTest, UnreadableFileCannotBeOpened) {
  // Skipped as root, whose reads permission bits do not stop.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string path = dir_.WriteFile("secret", "abc");
  std::filesystem::permissions(path, std::filesystem::perms::none);
  std::string text;
  EXPECT_EQ(HashFile(HashAlgorithm::kCrc32, path, text), HashStatus::kOpenFailed);
}

TEST_F(FileDigestTest, VerificationDigestCoversTheSameBytes) {
  const std::string bytes = PatternBytes(300000);
  const std::string path = dir_.WriteFile("verify.bin", bytes);
  // last_position 99999 makes the range the first 100000 bytes; the verification digest must cover
  // that range, not the whole 300000-byte file.
  FileDigestRequest request{.algorithm = HashAlgorithm::kCrc32, .last_position = 99999};
  request.want_verification = true;
  const FileDigest digest = DigestFile(path, request);
  ASSERT_EQ(digest.status, HashStatus::kOk);
  VerificationDigest expected;
  expected.Update(bytes.data(), 100000);
  EXPECT_EQ(digest.verification, expected.Final());
  EXPECT_EQ(digest.text, DigestOf(HashAlgorithm::kCrc32, std::string_view(bytes).substr(0, 100000)));
  // A pass that reads its range to the end reports stopped as false.
  EXPECT_FALSE(digest.stopped);
}

TEST_F(FileDigestTest, StopFlagEndsThePass) {
  const std::string path = dir_.WriteFile("stop.bin", PatternBytes(5000));
  // Set before the call, so the pass ends before reading any byte; this counts as a read failure
  // with stopped set.
  std::atomic<bool> stop{true};
  FileDigestRequest request;
  request.algorithm = HashAlgorithm::kMd5;
  request.stop = &stop;
  const FileDigest digest = DigestFile(path, request);
  EXPECT_TRUE(digest.stopped);
  EXPECT_EQ(digest.status, HashStatus::kReadFailed);
  EXPECT_EQ(digest.bytes_read, 0u);
}

// Positions past 4 GiB on a sparse file: 64-bit offsets and sizes throughout,
// without reading gigabytes.
TEST_F(FileDigestTest, PositionsBeyondFourGibibytes) {
  const std::string path = dir_.Join("sparse.bin");
  constexpr std::uint64_t kFour = std::uint64_t{1} << 32;
  {
    std::ofstream out(path, std::ios::binary);
    // Writing at 2^32+5 leaves a hole before it, so the file's size is 2^32+10 with only 5 bytes
    // stored.
    out.seekp(static_cast<std::streamoff>(kFour + 5));
    out << "hello";
    if (!out) GTEST_SKIP() << "no sparse files here";
  }
  EXPECT_EQ(FileSizeOf(path), static_cast<std::int64_t>(kFour + 10));
  std::string text;
  // The range runs past the end of the file and is cut to the five written bytes.
  ASSERT_EQ(HashFileRange(HashAlgorithm::kMd5, path, kFour + 5, kFour + 100, text), HashStatus::kOk);
  EXPECT_EQ(text, DigestOf(HashAlgorithm::kMd5, "hello"));
}

// A range across the 4 GiB mark, copied and mapped: 64-bit offsets.
TEST_F(FileDigestTest, RangeAcrossFourGibibytes) {
  const std::string path = dir_.Join("sparse.bin");
  constexpr std::uint64_t kFour = std::uint64_t{1} << 32;
  const std::string head = PatternBytes(5000), tail = PatternBytes(300000);
  {
    std::ofstream out(path, std::ios::binary);
    // head ends exactly at 2^32 and tail starts there, so the range crosses the mark.
    out.seekp(static_cast<std::streamoff>(kFour - head.size()));
    out << head << tail;
    if (!out) GTEST_SKIP() << "no sparse files here";
  }
  // Both read methods must give the same text; the last position lies past the end and is cut to
  // it.
  for (const ReadMethod method : {ReadMethod::kCopy, ReadMethod::kMapLongRanges}) {
    const FileDigest digest = DigestFile(path, {.algorithm = HashAlgorithm::kCrc32b,
                                                .offset = kFour - head.size(),
                                                .last_position = kFour + 1000000,
                                                .read_method = method});
    ASSERT_EQ(digest.status, HashStatus::kOk);
    EXPECT_EQ(digest.text, DigestOf(HashAlgorithm::kCrc32b, head + tail));
  }
}

// A whole file of more than 4 GiB is counted to its last byte. Adler-32 over
// zeros depends only on their count modulo 65521 (2^32 leaves 225), so 225
// zeros and the tail give the expected text; a count cut to 32 bits would
// give another. The file lives on tmpfs, where reading a hole copies the zero
// page instead of filling the page cache: gigabytes in a fraction of a second.
TEST(FileDigestLargeFile, FileOfFourGibibytesIsDigestedWhole) {
  const std::string path = "/dev/shm/orvalin-test-" + std::to_string(::getpid()) + ".bin";
  constexpr std::uint64_t kFour = std::uint64_t{1} << 32;
  {
    std::ofstream out(path, std::ios::binary);
    out.seekp(static_cast<std::streamoff>(kFour));
    out << "tail";
    if (!out) {
      std::filesystem::remove(path);
      GTEST_SKIP() << "no tmpfs at /dev/shm";
    }
  }
  FileDigestRequest request;
  request.algorithm = HashAlgorithm::kAdler32;
  request.read_method = ReadMethod::kCopy;  // a mapping would fill tmpfs with the zeros
  const FileDigest digest = DigestFile(path, request);
  // Removed before the assertions so a failure does not leave a 4 GiB file in /dev/shm.
  std::filesystem::remove(path);
  ASSERT_EQ(digest.status, HashStatus::kOk);
  // 2^32 zeros plus four tail bytes; a count cut to 32 bits would show as 4.
  EXPECT_EQ(digest.bytes_read, kFour + 4);
  EXPECT_EQ(digest.text, DigestOf(HashAlgorithm::kAdler32, std::string(225, '\0') + "tail"));
}

}  // namespace
}  // namespace orvalin
