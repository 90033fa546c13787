#include "search/device_number.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <cstdint>
#include <limits>

namespace orvalin {
namespace {

// Every device number reads back as given, whether held as is or through the table.
TEST(DeviceNumber, ReadsBackEveryValueAndKeepsEqualOnesEqual) {
  const std::uint64_t cases[] = {
      0,           makedev(8, 1),    makedev(259, 3),      0x7FFF'FFFF,
      0x8000'0000, makedev(4096, 5), makedev(1, 1u << 20), std::numeric_limits<std::uint64_t>::max()};
  for (const std::uint64_t value : cases) {
    SCOPED_TRACE(value);
    const DeviceNumber device = value;
    EXPECT_EQ(std::uint64_t{device}, value);
    EXPECT_EQ(DeviceNumber(value), device);
  }
  EXPECT_NE(DeviceNumber(makedev(4096, 5)), DeviceNumber(makedev(4096, 6)));
  EXPECT_NE(DeviceNumber(makedev(4096, 5)), DeviceNumber(makedev(8, 1)));
}

}  // namespace
}  // namespace orvalin
