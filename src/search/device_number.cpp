#include "search/device_number.h"

#include <array>
#include <atomic>
#include <mutex>

namespace orvalin {
namespace {

constexpr std::size_t kTableSize = 0x7FFF;

// Few devices are ever added here; a linear search under the lock is enough.
// Reading one back takes no lock: an entry is written once, before its index
// is handed out, and never changes (the untouched part of the array costs no
// memory). Each thread remembers the last device it packed, as a scan meets
// one device for long runs.
struct DeviceTable {
  std::mutex mutex;
  std::size_t count = 0;  // under the lock
  std::array<std::atomic<std::uint64_t>, kTableSize> devices{};
};

DeviceTable& Table() {
  static DeviceTable table;
  return table;
}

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
  while (i < table.count && table.devices[i].load(std::memory_order_relaxed) != device) ++i;
  if (i == table.count) {
    if (i >= kTableSize) return std::nullopt;
    table.devices[i].store(device, std::memory_order_release);
    ++table.count;
  }
  last_device = device;
  last_packed = static_cast<std::uint16_t>(kInTable | i);
  return last_packed;
}

std::uint64_t DeviceNumber::Unpack(std::uint16_t packed) {
  return Table().devices[packed & ~kInTable].load(std::memory_order_acquire);
}

}  // namespace orvalin
