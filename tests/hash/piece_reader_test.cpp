// Digests joined from pieces, and ranges read as pieces on several threads:
// the same text as one stream of the same bytes, and the same failures.
#include "hash/piece_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "hash/adler32.h"
#include "hash/crc32.h"
#include "hash/hash_engine.h"
#include "support/digest_of.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

// Copies, and mappings where the cache holds the test file in 2 MiB folios.
constexpr ReadMethod kMethods[] = {ReadMethod::kCopy, ReadMethod::kMapHugePages};

// Only these algorithms are split by hand in the join test, which asserts that NewPiece gives each
// of them a state. MD5 is tested only through DigestInPieces.
constexpr HashAlgorithm kJoinable[] = {HashAlgorithm::kAdler32, HashAlgorithm::kCrc32,
                                       HashAlgorithm::kCrc32b};

// The same size and seed give the same bytes on each run. Each byte is the low eight bits of one
// mt19937 draw.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(random());
  return bytes;
}

const std::uint8_t* Bytes(std::string_view text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

std::string StateText(HashState& state) {
  std::string text;
  state.Final(text);
  return text;
}

// Adler-32 sums overflow soonest on 0xFF bytes; both CRC registers reach
// every bit on random ones.
TEST(PieceJoin, JoinedPiecesEqualOneStream) {
  const std::string random = RandomBytes(300000, 7);
  const std::string ones(200000, '\xFF');
  // Cuts are ascending offsets, and the hashed prefix ends 9000 bytes past the last cut, capped at
  // the input size. {4096, 70000, 70000, 250000} on the random bytes hashes 259000 bytes: [0,4096)
  // goes into the whole state, then come pieces [4096,70000), an empty one from the repeated cut,
  // [70000,250000) and [250000,259000). {0} leaves the first part empty and {300000} the last
  // piece. 65521 + 3 lies past the Adler-32 modulus.
  const std::vector<std::vector<std::size_t>> cuts = {
      {0}, {1}, {5552}, {65521 + 3}, {150000}, {299999}, {300000}, {1, 2, 3}, {4096, 70000, 70000, 250000}};
  for (const std::string* input : {&random, &ones}) {
    for (const HashAlgorithm algorithm : kJoinable) {
      for (const std::vector<std::size_t>& at : cuts) {
        const std::string_view bytes =
            std::string_view(*input).substr(0, std::min(input->size(), at.back() + 9000));
        std::unique_ptr<HashState> whole = FindHashAlgorithm(algorithm)->make_state();
        std::size_t from = 0;
        // Runs once per cut plus once more, so the last piece ends at the end of the prefix. Only
        // the first part goes straight into the whole state.
        for (std::size_t i = 0; i <= at.size(); ++i) {
          const std::size_t to = i < at.size() ? std::min(at[i], bytes.size()) : bytes.size();
          if (i == 0) {
            whole->Update(Bytes(bytes), to);
          } else {
            // Each piece comes from NewPiece of the whole state, gets only its own bytes, and is
            // appended together with its byte count.
            std::unique_ptr<HashState> piece = whole->NewPiece();
            ASSERT_NE(piece, nullptr);
            piece->Update(Bytes(bytes.substr(from)), to - from);
            whole->AppendPiece(*piece, to - from);
          }
          from = to;
        }
        EXPECT_EQ(StateText(*whole), testing::DigestOf(algorithm, bytes))
            << HashAlgorithmName(algorithm) << " cut at " << at.front() << " of " << bytes.size();
      }
    }
  }
}

// Advancing a register over count zeros must equal feeding count zero bytes, for both bit orders
// and three starting registers. Every count stays within the 3 MiB buffer.
TEST(PieceJoin, AdvanceOverZerosEqualsFeedingZeros) {
  const std::string zeros(3 << 20, '\0');
  for (const std::uint64_t count : {0ull, 1ull, 3ull, 4096ull, 65537ull, (3ull << 20) - 1}) {
    for (const std::uint32_t reg : {0xFFFFFFFFu, 0x12345678u, 1u}) {
      EXPECT_EQ(crc32::AdvanceMsbFirstOverZeros(reg, count), crc32::UpdateMsbFirst(reg, Bytes(zeros), count))
          << count;
      EXPECT_EQ(crc32::AdvanceReflectedOverZeros(reg, count),
                crc32::UpdateReflected(reg, Bytes(zeros), count))
          << count;
    }
  }
  // 2^40 zeros cannot be fed as bytes, so this checks a known answer instead: a zero register
  // stays zero.
  EXPECT_EQ(crc32::AdvanceReflectedOverZeros(0, std::uint64_t{1} << 40), 0u);
}

TEST(PieceCount, GrowsWithTheRangeUpToTheProcessors) {
  struct Case {
    std::uint64_t count;
    int processors, pieces;
  };
  // The edge cases: an empty range still makes one piece, and one byte short of two minimum pieces
  // stays whole. One processor keeps two minimum pieces whole, three processors cap the count at
  // three, and 64 processors meet kMaxPieces.
  const Case cases[] = {{0, 4, 1},
                        {2 * kMinimumPieceSize - 1, 4, 1},
                        {2 * kMinimumPieceSize, 4, 2},
                        {2 * kMinimumPieceSize, 1, 1},
                        {100 * kMinimumPieceSize, 3, 3},
                        {100 * kMinimumPieceSize, 64, kMaxPieces}};
  for (const auto& [count, processors, pieces] : cases)
    EXPECT_EQ(PieceCount(count, processors), pieces) << count;
}

// A state that counts what every piece is given and, once `limit` bytes
// have arrived, runs `on_limit` (once, from whichever thread got there).
class WatchingState final : public HashState {
 public:
  // Shared by the state and every piece made from it, so the byte total spans all threads. It must
  // outlive all of them.
  struct Shared {
    std::atomic<std::uint64_t> bytes{0};
    std::uint64_t limit = 0;
    std::function<void()> on_limit;
    std::atomic<bool> fired{false};
  };
  explicit WatchingState(Shared& shared) : shared_(shared) {}
  void Update(const std::uint8_t*, std::size_t length) override {
    // fetch_add returns the total before this call, so adding length gives the total including it.
    // The exchange lets only the first update at or past the limit run on_limit, even when several
    // threads cross it together.
    if (shared_.bytes.fetch_add(length) + length >= shared_.limit && !shared_.fired.exchange(true))
      shared_.on_limit();
  }
  void Final(std::string& text) override { text.clear(); }
  std::unique_ptr<HashState> NewPiece() const override { return std::make_unique<WatchingState>(shared_); }

 private:
  Shared& shared_;
};

class PieceReaderTest : public ::testing::Test {
 protected:
  int Open(const std::string& contents) {
    // Opened read-write so FileEndingEarlyFails can ftruncate through this descriptor. fd_ stays
    // -1 when open fails.
    fd_ = ::open(dir_.WriteFile("data.bin", contents).c_str(), O_RDWR);
    return fd_;
  }
  void TearDown() override {
    if (fd_ >= 0) ::close(fd_);
  }

  testing::TempDir dir_;
  int fd_ = -1;
};

TEST_F(PieceReaderTest, PiecesGiveTheOneStreamDigest) {
  // Not a whole number of read blocks, so a full-file range ends partway through a block.
  const std::string contents = RandomBytes(9 * kReadBlockSize + 12345, 3);
  const int fd = Open(contents);
  struct Case {
    int processors;
    std::uint64_t start, count;
  };
  const Case cases[] = {
      {2, 0, contents.size()},       {3, 1, contents.size() - 1},       {4, 4095, 7 * kReadBlockSize + 3},
      {4, 0, 2 * kMinimumPieceSize}, {4, 5, 2 * kMinimumPieceSize - 1},  // one piece
      {1, 0, contents.size()}};                                          // one processor: one piece
  // MD5, which is outside kJoinable, must match the one-stream digest too.
  for (const HashAlgorithm algorithm :
       {HashAlgorithm::kAdler32, HashAlgorithm::kCrc32, HashAlgorithm::kCrc32b, HashAlgorithm::kMd5}) {
    for (const ReadMethod method : kMethods) {
      for (const auto& [processors, start, count] : cases) {
        HashContext context;
        HashInit(&context, algorithm);
        std::uint64_t bytes = 0;
        EXPECT_EQ(DigestInPieces(fd, start, count, nullptr, *context.state, method, bytes, processors),
                  BlockReadResult::kComplete);
        EXPECT_EQ(bytes, count);
        std::string text;
        HashFinal(&context, text);
        EXPECT_EQ(text, testing::DigestOf(algorithm, std::string_view(contents).substr(start, count)))
            << HashAlgorithmName(algorithm) << " " << processors << " " << start << "+" << count;
      }
    }
  }
}

// The range runs past the end from the start, or the file is cut while the
// pieces read it: the pass fails, and the other pieces give up early.
TEST_F(PieceReaderTest, FileEndingEarlyFails) {
  const std::uint64_t size = 16 * kReadBlockSize;
  const int fd = Open(RandomBytes(size, 5));
  struct Case {
    std::uint64_t count;
    std::uint64_t cut_after;  // bytes digested before the file is cut to one byte; 0: never
  };
  const Case cases[] = {{size + 1, 0}, {4 * size, 0}, {size, 2 * kReadBlockSize}};
  for (const ReadMethod method : kMethods) {
    for (const auto& [count, cut_after] : cases) {
      // Restores the full size before each case, since the cut case leaves the file one byte long.
      ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
      WatchingState::Shared shared;
      // An all-ones limit is never reached, so nothing cuts the file in these cases.
      shared.limit = cut_after == 0 ? ~std::uint64_t{0} : cut_after;
      shared.on_limit = [fd] { ASSERT_EQ(::ftruncate(fd, 1), 0); };
      WatchingState state(shared);
      std::uint64_t bytes = 0;
      EXPECT_EQ(DigestInPieces(fd, 0, count, nullptr, state, method, bytes, 4), BlockReadResult::kFailed)
          << count;
      EXPECT_EQ(bytes, shared.bytes.load());
      if (cut_after != 0) {
        // Allows one more block per piece for reads in flight when the cut lands.
        EXPECT_LE(bytes, cut_after + 4 * kReadBlockSize);
      }
    }
  }
}

TEST_F(PieceReaderTest, StopEndsEveryPieceAtItsNextBlock) {
  const std::uint64_t size = 32 * kReadBlockSize;
  const int fd = Open(RandomBytes(size, 9));
  for (const ReadMethod method : kMethods) {
    for (const std::uint64_t stop_after : {std::uint64_t{0}, 3 * kReadBlockSize}) {
      // With stop_after 0 the flag is raised before the call and the limit is never reached, so
      // the bound below is four blocks. Otherwise a piece raises the flag after three blocks.
      std::atomic<bool> stop{stop_after == 0};
      WatchingState::Shared shared;
      shared.limit = stop_after == 0 ? ~std::uint64_t{0} : stop_after;
      shared.on_limit = [&stop] { stop = true; };
      WatchingState state(shared);
      std::uint64_t bytes = 0;
      EXPECT_EQ(DigestInPieces(fd, 0, size, &stop, state, method, bytes, 4), BlockReadResult::kStopped);
      // Each of the four pieces reads at most the block it was in.
      EXPECT_LE(bytes, stop_after + 4 * kReadBlockSize);
      EXPECT_EQ(bytes, shared.bytes.load());
    }
  }
}

}  // namespace
}  // namespace orvalin
