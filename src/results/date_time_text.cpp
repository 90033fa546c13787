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
  const std::tm tm = ToTm(value);
  std::ostringstream out;
  out.imbue(locale_);
  out << std::put_time(&tm, "%x, %X");
  return out.str();
}

}  // namespace orvalin
