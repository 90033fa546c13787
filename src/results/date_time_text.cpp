#include "results/date_time_text.h"

#include <cmath>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace orvalin {

namespace {

// 1 January 0001 and 31 December 9999.
constexpr double kFirstDay = -693593;
constexpr double kLastDay = 2958465;

std::locale UserLocaleOrClassic() {
  try {
    return std::locale("");
  } catch (const std::runtime_error&) {
    return std::locale::classic();
  }
}

}  // namespace

DateTimeText::DateTimeText() : locale_(UserLocaleOrClassic()) {}

std::string DateTimeText::Format(DateTime value) const {
  // A damaged project can hold any double; only real calendar days are shown.
  if (!std::isfinite(value) || value < kFirstDay || value >= kLastDay + 1) return {};
  const CivilDateTime civil = DecodeDateTime(value);
  std::tm tm{};
  tm.tm_year = civil.year - 1900;
  tm.tm_mon = civil.month - 1;
  tm.tm_mday = civil.day;
  tm.tm_hour = civil.hour;
  tm.tm_min = civil.minute;
  tm.tm_sec = civil.second;
  // Day of the week, for locales whose short date names it (1899-12-30 was a Saturday).
  const long long days = DaysFromCivil(civil.year, civil.month, civil.day);
  tm.tm_wday = static_cast<int>(((days + 6) % 7 + 7) % 7);
  std::ostringstream out;
  out.imbue(locale_);
  out << std::put_time(&tm, "%x, %X");
  return out.str();
}

}  // namespace orvalin
