// A device number in two bytes. Numbers below 2^15 (a major below 128 with
// a minor below 256, and the anonymous devices of tmpfs and the like) are
// held as is; any other is kept in a process-wide table and held as its
// index, so the value read back is the one given. Only a process that meets
// more than 32,767 such devices (a system allows some 100,000 mounts) runs
// out of table: the rest are held as 0, "not known", and whoever records a
// file's identity asks Held() first and records none for them.
#pragma once

#include <cstdint>
#include <optional>

namespace orvalin {

class DeviceNumber {
 public:
  DeviceNumber() noexcept = default;
  DeviceNumber(std::uint64_t device) : packed_(Pack(device).value_or(0)) {}
  operator std::uint64_t() const { return (packed_ & kInTable) ? Unpack(packed_) : packed_; }

  // `device` as held, or none when the table is full.
  static std::optional<DeviceNumber> Held(std::uint64_t device);

 private:
  static constexpr std::uint16_t kInTable = 0x8000;
  static std::optional<std::uint16_t> Pack(std::uint64_t device);
  static std::uint64_t Unpack(std::uint16_t packed);

  std::uint16_t packed_ = 0;
};
static_assert(sizeof(DeviceNumber) == 2);

}  // namespace orvalin
