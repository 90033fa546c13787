/*
 * Converts between a date-time held as a double count of days, whose whole part is the day and
 * whose fraction is the time of day, and calendar fields, struct tm, and Unix seconds read as
 * local time. Day arithmetic works on days since 1970-01-01, and kUnixEpochDay is added or taken
 * away to reach the date-time count.
 */
#include "platform/date_time.h"

#include <chrono>
#include <cmath>

namespace orvalin {
namespace {

constexpr double kMillisecondsPerDay = 86'400'000.0;

// Howard Hinnant's days_from_civil, shifted so that 1899-12-30 is day 0.
std::int64_t DaysFromUnixEpoch(int year, int month, int day) {
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-03-01: y 1970, era 4, yoe 370, mp 0, doy 0, doe 135139; 584388 + 135139 - 719468 = 59,
  // the days since 1970-01-01.
  return era * 146097 + doe - 719468;
}

constexpr std::int64_t kUnixEpochDay = 25569;  // 1970-01-01 as a date-time day

void CivilFromDays(std::int64_t days_since_unix, int& year, int& month, int& day) {
  const std::int64_t z = days_since_unix + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

std::int64_t DaysFromCivil(int year, int month, int day) {
  return DaysFromUnixEpoch(year, month, day) + kUnixEpochDay;
}

DateTime EncodeDateTime(const CivilDateTime& c) {
  const double time = ((c.hour * 60.0 + c.minute) * 60.0 + c.second) * 1000.0 + c.millisecond;
  // 1970-01-01 12:00 gives 25569 + 43200000 / 86400000 = 25569.5.
  return static_cast<double>(DaysFromCivil(c.year, c.month, c.day)) + time / kMillisecondsPerDay;
}

CivilDateTime DecodeDateTime(DateTime value) {
  // Whole milliseconds since the epoch day; the fraction of a negative date-time
  // still counts forward from midnight, so work from the floor.
  const double total_ms = std::round(value * kMillisecondsPerDay);
  // -1.25 gives -108000000 ms; the floor is day -2 and the rest 64800000 ms, so 28 December 1899
  // at 18:00.
  std::int64_t days = static_cast<std::int64_t>(std::floor(total_ms / kMillisecondsPerDay));
  std::int64_t ms = static_cast<std::int64_t>(total_ms - static_cast<double>(days) * kMillisecondsPerDay);
  CivilDateTime c;
  CivilFromDays(days - kUnixEpochDay, c.year, c.month, c.day);
  c.millisecond = static_cast<int>(ms % 1000);
  ms /= 1000;
  c.second = static_cast<int>(ms % 60);
  ms /= 60;
  c.minute = static_cast<int>(ms % 60);
  c.hour = static_cast<int>(ms / 60);
  return c;
}

std::tm ToTm(DateTime value) {
  const CivilDateTime c = DecodeDateTime(value);
  std::tm tm{};
  tm.tm_year = c.year - 1900;
  tm.tm_mon = c.month - 1;
  tm.tm_mday = c.day;
  tm.tm_hour = c.hour;
  tm.tm_min = c.minute;
  tm.tm_sec = c.second;
  // Day 0 (30 December 1899) was a Saturday.
  const std::int64_t days = DaysFromCivil(c.year, c.month, c.day);
  // 1970-01-01 is day 25569; (25569 + 6) mod 7 = 4, Thursday, with tm_wday counting Sunday as 0;
  // the second modulo keeps days before day 0 nonnegative.
  tm.tm_wday = static_cast<int>(((days + 6) % 7 + 7) % 7);
  return tm;
}

DateTime UnixToLocalDateTime(std::int64_t seconds, std::int64_t nanoseconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) {
    // When local time cannot be computed, the seconds are counted from the epoch day with no time
    // zone applied.
    return static_cast<double>(kUnixEpochDay) + static_cast<double>(seconds) / 86400.0;
  }
  // Nanoseconds are cut down to whole milliseconds.
  CivilDateTime c{local.tm_year + 1900,
                  local.tm_mon + 1,
                  local.tm_mday,
                  local.tm_hour,
                  local.tm_min,
                  local.tm_sec,
                  static_cast<int>(nanoseconds / 1'000'000)};
  return EncodeDateTime(c);
}

std::int64_t LocalDateTimeToUnix(DateTime value) {
  std::tm local = ToTm(value);
  // -1 lets mktime decide whether daylight saving applies; milliseconds are lost, since ToTm
  // carries none.
  local.tm_isdst = -1;
  return static_cast<std::int64_t>(mktime(&local));
}

DateTime NowLocal() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
  return UnixToLocalDateTime(ns / 1'000'000'000, ns % 1'000'000'000);
}

}  // namespace orvalin
