/*
 * Turns Unix seconds and nanoseconds into a local DateTime (days plus a fraction of a day),
 * keeping in 64 direct-mapped slots the UTC offset of each quarter hour it has looked up.
 */
#include "search/local_time_cache.h"

#include <ctime>

namespace orvalin {
namespace {

constexpr std::int64_t kQuarterHour = 900;
constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int64_t kUnixEpochDay = 25'569;

// Rounds toward negative infinity: FloorDiv(-1, 900) is -1 where plain division gives 0, so times
// before 1970 land in the right quarter and day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

DateTime LocalTimeCache::ToLocal(std::int64_t seconds, std::int64_t nanoseconds) {
  // Offsets change only at transitions, which fall on quarter hours in every
  // zone still in use.
  const std::int64_t quarter = FloorDiv(seconds, kQuarterHour);
  // The cast lets negative quarters index the array; a quarter landing on an occupied slot
  // replaces it.
  Slot& slot = slots_[static_cast<std::uint64_t>(quarter) % slots_.size()];
  if (slot.quarter_hour != quarter) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // A failed conversion is not stored in the slot.
    if (localtime_r(&t, &local) == nullptr) return UnixToLocalDateTime(seconds, nanoseconds);
    slot.quarter_hour = quarter;
    slot.offset_seconds = local.tm_gmtoff;
  }
  const std::int64_t local_seconds = seconds + slot.offset_seconds;
  const std::int64_t days = FloorDiv(local_seconds, kSecondsPerDay);
  const std::int64_t second_of_day = local_seconds - days * kSecondsPerDay;
  // Nanoseconds are truncated to whole milliseconds.
  const double milliseconds =
      static_cast<double>(second_of_day) * 1000.0 + static_cast<double>(nanoseconds / 1'000'000);
  // A local second of 90000 gives day 1 and second 3600, so the result is 25570 plus
  // 3600000/86400000, about 25570.0417.
  return static_cast<double>(days + kUnixEpochDay) + milliseconds / 86'400'000.0;
}

}  // namespace orvalin
