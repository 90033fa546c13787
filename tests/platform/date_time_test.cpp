/*
 * Checks the day-count and encoding helpers against fixed dates, then round trips through civil
 * fields, std::tm, and Unix time via local time. Day numbers count from 1899-12-30 as day 0, so
 * earlier dates come out negative.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

TEST(DateTime, KnownDaysMatchTheDelphiEpoch) {
  struct Case {
    int y, m, d;
    std::int64_t days;
  };
  // 1899-12-29 is one day before day 0, so it is -1; 1900-01-01 is two days after it; 1970-01-01
  // lands on 25569.
  const Case cases[] = {{1899, 12, 30, 0},   {1899, 12, 29, -1},  {1900, 1, 1, 2},
                        {1970, 1, 1, 25569}, {2000, 1, 1, 36526}, {2026, 12, 14, 46370}};
  for (const Case& c : cases)
    EXPECT_EQ(DaysFromCivil(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
}

TEST(DateTime, EncodeDecodeRoundTripKeepsEveryField) {
  // A leap day and values near the top of every field's range show whether the encoding carries or
  // drops a field.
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

TEST(DateTime, TmCarriesTheFieldsAndTheWeekday) {
  struct Case {
    CivilDateTime civil;
    int weekday;
  };
  // tm_wday counts from Sunday as 0, so day 0 of the count is expected to be a Saturday (6).
  const Case cases[] = {
      {{1899, 12, 30, 0, 0, 0, 0}, 6}, {{1899, 12, 24, 0, 0, 0, 0}, 0}, {{2026, 12, 14, 13, 5, 9, 0}, 1}};
  for (const Case& c : cases) {
    const std::tm tm = ToTm(EncodeDateTime(c.civil));
    EXPECT_EQ(tm.tm_wday, c.weekday) << c.civil.year << "-" << c.civil.day;
    EXPECT_EQ(tm.tm_year + 1900, c.civil.year);
    EXPECT_EQ(tm.tm_mon + 1, c.civil.month);
    EXPECT_EQ(tm.tm_mday, c.civil.day);
    EXPECT_EQ(tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec,
              c.civil.hour * 3600 + c.civil.minute * 60 + c.civil.second);
  }
}

TEST(DateTime, UnixRoundTripThroughLocalTime) {
  // Only the round trip is compared, not the local fields, which depend on the machine's time
  // zone.
  const std::int64_t unix_time = 1'700'000'000;
  EXPECT_EQ(LocalDateTimeToUnix(UnixToLocalDateTime(unix_time)), unix_time);
}

}  // namespace
}  // namespace orvalin
