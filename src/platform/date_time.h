// The date-time number used throughout Orvalin: a count of days since
// 30 December 1899 whose fraction is the time of day, in local time.
// All functions are thread-safe (they use the reentrant C time functions).
#pragma once

#include <cstdint>
#include <ctime>

namespace orvalin {

using DateTime = double;

struct CivilDateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Days since 30 December 1899 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day);
DateTime EncodeDateTime(const CivilDateTime& civil);
// Splits a date-time into its fields; milliseconds are rounded to the nearest.
CivilDateTime DecodeDateTime(DateTime value);

// The date-time as a std::tm (weekday included) for strftime and put_time.
std::tm ToTm(DateTime value);

// A Unix time (UTC seconds and nanoseconds) as a local date-time.
DateTime UnixToLocalDateTime(std::int64_t seconds, std::int64_t nanoseconds = 0);
// A local date-time as Unix seconds (the inverse of the above).
std::int64_t LocalDateTimeToUnix(DateTime value);
// The current local date-time.
DateTime NowLocal();

}  // namespace orvalin
