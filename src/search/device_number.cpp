#include "search/device_number.h"

#include <mutex>
#include <stdexcept>
#include <vector>

namespace orvalin {
namespace {

// Few devices are ever looked up here; a linear search is enough.
struct DeviceTable {
  std::mutex mutex;
  std::vector<std::uint64_t> devices;
};

DeviceTable& Table() {
  static DeviceTable table;
  return table;
}

}  // namespace

std::uint32_t DeviceNumber::Pack(std::uint64_t device) {
  if (device < kInTable) return static_cast<std::uint32_t>(device);
  DeviceTable& table = Table();
  std::lock_guard lock(table.mutex);
  for (std::size_t i = 0; i < table.devices.size(); ++i) {
    if (table.devices[i] == device) return kInTable | static_cast<std::uint32_t>(i);
  }
  if (table.devices.size() >= kInTable) throw std::length_error("too many devices");
  table.devices.push_back(device);
  return kInTable | static_cast<std::uint32_t>(table.devices.size() - 1);
}

std::uint64_t DeviceNumber::Unpack(std::uint32_t packed) {
  DeviceTable& table = Table();
  std::lock_guard lock(table.mutex);
  return table.devices[packed & ~kInTable];
}

}  // namespace orvalin
