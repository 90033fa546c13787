#include "search/device_number.h"

#include <mutex>
#include <vector>

namespace orvalin {
namespace {

// Few devices are ever looked up here; a linear search is enough, and each
// thread remembers the last one it packed (a scan meets one device for long runs).
struct DeviceTable {
  std::mutex mutex;
  std::vector<std::uint64_t> devices;
};

DeviceTable& Table() {
  static DeviceTable table;
  return table;
}

constexpr std::size_t kTableSize = 0x7FFF;

}  // namespace

std::optional<DeviceNumber> DeviceNumber::Held(std::uint64_t device) {
  const std::optional<std::uint16_t> packed = Pack(device);
  if (!packed) return std::nullopt;
  DeviceNumber held;
  held.packed_ = *packed;
  return held;
}

std::optional<std::uint16_t> DeviceNumber::Pack(std::uint64_t device) {
  if (device < kInTable) return static_cast<std::uint16_t>(device);
  thread_local std::uint64_t last_device = 0;
  thread_local std::uint16_t last_packed = 0;
  if (last_packed != 0 && last_device == device) return last_packed;
  DeviceTable& table = Table();
  std::lock_guard lock(table.mutex);
  std::size_t i = 0;
  while (i < table.devices.size() && table.devices[i] != device) ++i;
  if (i == table.devices.size()) {
    if (i >= kTableSize) return std::nullopt;
    table.devices.push_back(device);
  }
  last_device = device;
  last_packed = static_cast<std::uint16_t>(kInTable | i);
  return last_packed;
}

std::uint64_t DeviceNumber::Unpack(std::uint16_t packed) {
  DeviceTable& table = Table();
  std::lock_guard lock(table.mutex);
  return table.devices[packed & ~kInTable];
}

}  // namespace orvalin
