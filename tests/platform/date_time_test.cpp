#include "platform/date_time.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

TEST(DateTime, KnownDaysMatchTheDelphiEpoch) {
  struct Case { int y, m, d; std::int64_t days; };
  const Case cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 29, -1}, {1900, 1, 1, 2}, {1970, 1, 1, 25569}, {2000, 1, 1, 36526},
      {2026, 12, 14, 46370}};
  for (const Case& c : cases) EXPECT_EQ(DaysFromCivil(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
}

TEST(DateTime, EncodeDecodeRoundTripKeepsEveryField) {
  const CivilDateTime in{2024, 2, 29, 23, 59, 58, 999};
  const CivilDateTime out = DecodeDateTime(EncodeDateTime(in));
  EXPECT_EQ(out.year, 2024);
  EXPECT_EQ(out.month, 2);
  EXPECT_EQ(out.day, 29);
  EXPECT_EQ(out.hour, 23);
  EXPECT_EQ(out.minute, 59);
  EXPECT_EQ(out.second, 58);
  EXPECT_EQ(out.millisecond, 999);
}

TEST(DateTime, UnixRoundTripThroughLocalTime) {
  const std::int64_t unix_time = 1'700'000'000;
  EXPECT_EQ(LocalDateTimeToUnix(UnixToLocalDateTime(unix_time)), unix_time);
}

}  // namespace
}  // namespace orvalin
