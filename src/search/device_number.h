// A device number in four bytes. Nearly every device number of a running
// system is below 2^31 (a major below 4096 and a minor below 2^19) and is
// held as is; any other is kept in a process-wide table and held as its
// index, so the value read back is always the one given.
#pragma once

#include <cstdint>

namespace orvalin {

class DeviceNumber {
 public:
  DeviceNumber() noexcept = default;
  DeviceNumber(std::uint64_t device) : packed_(Pack(device)) {}
  operator std::uint64_t() const { return (packed_ & kInTable) ? Unpack(packed_) : packed_; }

 private:
  static constexpr std::uint32_t kInTable = 0x8000'0000;
  static std::uint32_t Pack(std::uint64_t device);
  static std::uint64_t Unpack(std::uint32_t packed);

  std::uint32_t packed_ = 0;
};
static_assert(sizeof(DeviceNumber) == 4);

}  // namespace orvalin
