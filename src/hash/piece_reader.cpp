#include "hash/piece_reader.h"

#include <sched.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace orvalin {
namespace {

struct Piece {
  std::uint64_t start = 0;
  std::uint64_t count = 0;
  std::unique_ptr<HashState> own;  // null for the first piece, which feeds the caller's state
  HashState* state = nullptr;
  std::uint64_t bytes = 0;
  BlockReadResult result = BlockReadResult::kComplete;
};

}  // namespace

int UsableProcessors() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

int PieceCount(std::uint64_t count, int processors) {
  const std::uint64_t by_size = count / kMinimumPieceSize;
  return static_cast<int>(std::max<std::uint64_t>(
      1, std::min<std::uint64_t>({by_size, static_cast<std::uint64_t>(processors), kMaxPieces})));
}

BlockReadResult DigestInPieces(int fd, std::uint64_t start, std::uint64_t count,
                               const std::atomic<bool>* stop, HashState& state, ReadMethod method,
                               std::uint64_t& bytes_digested, int processors) {
  const auto feed = [&state, &bytes_digested](const std::uint8_t* bytes, std::size_t length) {
    state.Update(bytes, length);
    bytes_digested += length;
  };
  const int piece_count = PieceCount(count, processors);
  std::unique_ptr<HashState> probe = piece_count > 1 ? state.NewPiece() : nullptr;
  if (!probe) return ReadBlocks(fd, start, count, stop, feed, method);

  // Whole 2 MiB pages per piece: every read but the range's last is a full
  // block, and a piece of an aligned range can be mapped by huge pages.
  const std::uint64_t share =
      (count / static_cast<std::uint64_t>(piece_count) + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
  std::vector<Piece> pieces;
  for (std::uint64_t offset = 0; offset < count; offset += share) {
    Piece& piece = pieces.emplace_back();
    piece.start = start + offset;
    piece.count = std::min(share, count - offset);
    if (offset == 0) {
      piece.state = &state;
    } else {
      piece.own = probe ? std::move(probe) : state.NewPiece();
      piece.state = piece.own.get();
    }
  }

  // Every piece watches one flag: set when the caller asks to stop (seen after
  // a block) or when a piece fails, since the others are then of no use.
  std::atomic<bool> quit{stop != nullptr && stop->load(std::memory_order_relaxed)};
  if (quit.load()) return BlockReadResult::kStopped;
  const auto read_piece = [&](Piece& piece) {
    piece.result = ReadBlocks(
        fd, piece.start, piece.count, &quit,
        [&piece, stop, &quit](const std::uint8_t* bytes, std::size_t length) {
          piece.state->Update(bytes, length);
          piece.bytes += length;
          if (stop != nullptr && stop->load(std::memory_order_relaxed)) quit.store(true);
        },
        method);
    if (piece.result == BlockReadResult::kFailed) quit.store(true);
  };
  std::vector<Piece*> left_to_caller;
  {
    std::vector<std::jthread> threads;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      try {
        threads.emplace_back(read_piece, std::ref(pieces[i]));
      } catch (const std::system_error&) {
        left_to_caller.push_back(&pieces[i]);
      }
    }
    read_piece(pieces[0]);
    for (Piece* piece : left_to_caller) read_piece(*piece);
  }  // joins

  BlockReadResult result = BlockReadResult::kComplete;
  for (const Piece& piece : pieces) {
    bytes_digested += piece.bytes;
    if (piece.result == BlockReadResult::kFailed) result = BlockReadResult::kFailed;
    if (piece.result == BlockReadResult::kStopped && result == BlockReadResult::kComplete)
      result = BlockReadResult::kStopped;
  }
  if (result != BlockReadResult::kComplete) return result;
  for (std::size_t i = 1; i < pieces.size(); ++i) state.AppendPiece(*pieces[i].state, pieces[i].count);
  return BlockReadResult::kComplete;
}

}  // namespace orvalin
