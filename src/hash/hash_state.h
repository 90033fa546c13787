// The working state of one running digest, as the engine's dispatch sees it.
// Each algorithm family derives from it; hash_engine.cpp creates the right one
// for an id. A state is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orvalin {

class HashState {
 public:
  virtual ~HashState() = default;
  // Adds `length` bytes (zero allowed) to the digest.
  virtual void Update(const std::uint8_t* bytes, std::size_t length) = 0;
  // Completes the digest and replaces `text` with its lower-case hexadecimal
  // form. The state is not used again afterwards.
  virtual void Final(std::string& text) = 0;

  // Digests whose pieces join (the CRCs and Adler32) can take a long range as
  // pieces digested side by side. NewPiece gives an empty state for a piece
  // that will follow, or null when this digest cannot be joined; AppendPiece
  // adds such a piece, `length` bytes long, as if its bytes had been given to
  // Update here.
  virtual std::unique_ptr<HashState> NewPiece() const { return nullptr; }
  virtual void AppendPiece(const HashState& /*piece*/, std::uint64_t /*length*/) {}
};

}  // namespace orvalin
