#include "search/device_number.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <cstdint>
#include <cstdlib>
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

// Once the table is full a new device is not held: it reads as 0, "not
// known", and Held() says so; devices met before still read back. Run in a
// child process, since the table is the process's own.
TEST(DeviceNumber, AFullTableHoldsNoNewDeviceAndKeepsTheOldOnes) {
  EXPECT_EXIT(
      {
        const std::uint64_t first = makedev(300, 1);
        bool ok = DeviceNumber::Held(first).has_value();
        std::uint64_t device = first;
        while (DeviceNumber::Held(++device)) {
        }
        ok = ok && device - first <= 0x7FFF &&
             device - first > 0x7F00;  // the table's size, less any held before
        ok = ok && std::uint64_t{DeviceNumber(device)} == 0 && !DeviceNumber::Held(device + 1);
        ok = ok && std::uint64_t{DeviceNumber(first)} == first &&
             std::uint64_t{DeviceNumber(device - 1)} == device - 1;
        ok = ok && std::uint64_t{DeviceNumber(makedev(8, 1))} == makedev(8, 1);  // held as is
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orvalin
