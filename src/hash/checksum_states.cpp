// The engine states of Adler32, CRC32 and CRC32B.
#include <memory>

#include "hash/adler32.h"
#include "hash/crc32.h"
#include "hash/hash_families.h"
#include "hash/hex_digits.h"

namespace orvalin {
namespace {

// Keeps the running Adler-32 of the bytes fed so far.
class Adler32State final : public HashState {
 public:
  std::unique_ptr<HashState> NewPiece() const override { return std::make_unique<Adler32State>(); }
  void AppendPiece(const HashState& piece, std::uint64_t length) override {
    // A piece starts from a fresh state, so Combine gets its value and its byte count. Pieces must
    // be appended in file order.
    value_ = adler32::Combine(value_, static_cast<const Adler32State&>(piece).value_, length);
  }
  void Update(const std::uint8_t* bytes, std::size_t length) override {
    value_ = adler32::Update(value_, bytes, length);
  }
  void Final(std::string& text) override {
    text.clear();
    AppendHexDigits(text, value_, 8);
  }

 private:
  // Adler-32 starts at 1: low sum 1, high sum 0.
  std::uint32_t value_ = 1;
};

// Both CRC texts show the result's least significant byte first. A piece's
// register starts at 0, so joining is advancing ours over its length and
// adding its register (see crc32.h).
template <std::uint32_t (*UpdateRegister)(std::uint32_t, const std::uint8_t*, std::size_t),
          std::uint32_t (*AdvanceOverZeros)(std::uint32_t, std::uint64_t)>
class Crc32State final : public HashState {
 public:
  // The 0xFFFFFFFF preset is for a whole stream. NewPiece passes 0 so the XOR join in AppendPiece
  // holds.
  explicit Crc32State(std::uint32_t start = 0xFFFFFFFFu) : register_(start) {}
  std::unique_ptr<HashState> NewPiece() const override { return std::make_unique<Crc32State>(0); }
  void AppendPiece(const HashState& piece, std::uint64_t length) override {
    // The advance depends on the piece's length, so appending in a different order gives a
    // different register.
    register_ = AdvanceOverZeros(register_, length) ^ static_cast<const Crc32State&>(piece).register_;
  }
  void Update(const std::uint8_t* bytes, std::size_t length) override {
    register_ = UpdateRegister(register_, bytes, length);
  }
  void Final(std::string& text) override {
    text.clear();
    // Inverting finishes the CRC. The swap then turns a result of 0x11223344 into 0x44332211
    // before its eight digits are written.
    AppendHexDigits(text, __builtin_bswap32(~register_), 8);
  }

 private:
  std::uint32_t register_;
};

}  // namespace

std::unique_ptr<HashState> MakeAdler32State() { return std::make_unique<Adler32State>(); }
std::unique_ptr<HashState> MakeCrc32State() {
  // CRC32 is the MSB-first variant; CRC32B below is the reflected one.
  return std::make_unique<Crc32State<crc32::UpdateMsbFirst, crc32::AdvanceMsbFirstOverZeros>>();
}
std::unique_ptr<HashState> MakeCrc32bState() {
  return std::make_unique<Crc32State<crc32::UpdateReflected, crc32::AdvanceReflectedOverZeros>>();
}

}  // namespace orvalin
