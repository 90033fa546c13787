// Date-times as the result lists show them: the date in the user's short date
// format, a comma and a blank, and the time in the user's long time format
// (strftime's "%x, %X" in the user's locale).
//
// Build one formatter and reuse it: making a locale is slow. Format is const
// and may be called from any thread.
#pragma once

#include <locale>
#include <string>

#include "platform/date_time.h"

namespace orvalin {

class DateTimeText {
 public:
  // The user's locale (LANG, LC_ALL, LC_TIME); the classic one when it is unknown.
  DateTimeText();
  explicit DateTimeText(std::locale locale) : locale_(std::move(locale)) {}

  // "" for a value outside the years 1 to 9999 (or not a number).
  std::string Format(DateTime value) const;

 private:
  std::locale locale_;
};

}  // namespace orvalin
