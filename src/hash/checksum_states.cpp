// The engine states of Adler32, CRC32 and CRC32B.
#include <memory>

#include "hash/adler32.h"
#include "hash/crc32.h"
#include "hash/hash_families.h"
#include "hash/hex_digits.h"

namespace orvalin {
namespace {

class Adler32State final : public HashState {
 public:
  void Update(const std::uint8_t* bytes, std::size_t length) override {
    value_ = adler32::Update(value_, bytes, length);
  }
  void Final(std::string& text) override {
    text.clear();
    AppendHexDigits(text, value_, 8);
  }

 private:
  std::uint32_t value_ = 1;
};

// Both CRC texts show the result's least significant byte first.
template <std::uint32_t (*UpdateRegister)(std::uint32_t, const std::uint8_t*, std::size_t)>
class Crc32State final : public HashState {
 public:
  void Update(const std::uint8_t* bytes, std::size_t length) override {
    register_ = UpdateRegister(register_, bytes, length);
  }
  void Final(std::string& text) override {
    text.clear();
    AppendHexDigits(text, __builtin_bswap32(~register_), 8);
  }

 private:
  std::uint32_t register_ = 0xFFFFFFFFu;
};

}  // namespace

std::unique_ptr<HashState> MakeAdler32State() { return std::make_unique<Adler32State>(); }
std::unique_ptr<HashState> MakeCrc32State() { return std::make_unique<Crc32State<crc32::UpdateMsbFirst>>(); }
std::unique_ptr<HashState> MakeCrc32bState() {
  return std::make_unique<Crc32State<crc32::UpdateReflected>>();
}

}  // namespace orvalin
