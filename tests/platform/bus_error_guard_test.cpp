#include "platform/bus_error_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "support/temp_dir.h"

namespace orvalin {
namespace {

// Three pages of a file mapped, then the file cut to one page: reading the
// third page faults.
class ShrunkMapping {
 public:
  explicit ShrunkMapping(const testing::TempDir& dir) {
    page_ = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::string path = dir.WriteFile("mapped.bin", std::string(3 * page_, 'm'));
    fd_ = ::open(path.c_str(), O_RDWR);
    bytes_ = static_cast<volatile const char*>(::mmap(nullptr, 3 * page_, PROT_READ, MAP_SHARED, fd_, 0));
    EXPECT_EQ(::ftruncate(fd_, static_cast<off_t>(page_)), 0);
  }
  ~ShrunkMapping() {
    ::munmap(const_cast<char*>(bytes_), 3 * page_);
    ::close(fd_);
  }
  const void* begin() const { return const_cast<const char*>(bytes_); }
  std::size_t length() const { return 3 * page_; }
  char ReadPage(std::size_t index) const { return bytes_[index * page_]; }

 private:
  std::size_t page_ = 0;
  int fd_ = -1;
  volatile const char* bytes_ = nullptr;
};

TEST(BusErrorGuard, TurnsAFaultInTheRangeIntoFalseAndKeepsWorking) {
  testing::TempDir dir;
  const ShrunkMapping mapping(dir);
  char seen = 0;
  EXPECT_TRUE(RunWithBusErrorGuard(mapping.begin(), mapping.length(), [&] { seen = mapping.ReadPage(0); }));
  EXPECT_EQ(seen, 'm');
  // Twice: the first jump must leave SIGBUS unblocked and the handler armed.
  for (int round = 0; round < 2; ++round) {
    bool finished = false;
    EXPECT_FALSE(RunWithBusErrorGuard(mapping.begin(), mapping.length(), [&] {
      seen = mapping.ReadPage(2);
      finished = true;
    }));
    EXPECT_FALSE(finished);
  }
}

TEST(BusErrorGuard, AnExceptionFromTheBodyPassesAndDisarmsTheGuard) {
  testing::TempDir dir;
  const ShrunkMapping mapping(dir);
  EXPECT_THROW(RunWithBusErrorGuard(mapping.begin(), mapping.length(), [] { throw std::runtime_error("x"); }),
               std::runtime_error);
  EXPECT_FALSE(RunWithBusErrorGuard(mapping.begin(), mapping.length(), [&] { mapping.ReadPage(2); }));
}

TEST(BusErrorGuardDeathTest, AFaultOutsideAGuardStillEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::TempDir dir;
  const ShrunkMapping mapping(dir);
  // Installs the handler, then faults with no guard running.
  EXPECT_TRUE(RunWithBusErrorGuard(mapping.begin(), mapping.length(), [] {}));
  EXPECT_DEATH(mapping.ReadPage(2), "");
  // A guard over other memory does not claim the fault either.
  const char elsewhere = 0;
  EXPECT_DEATH(RunWithBusErrorGuard(&elsewhere, 1, [&] { mapping.ReadPage(2); }), "");
}

}  // namespace
}  // namespace orvalin
