// Named values printed by the datafile and project commands, as aligned text
// or as JSON, so both outputs come from one description of each record.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/date_time.h"

namespace orvalin::cli {

struct DateValue {
  DateTime value;
};

using FieldValue = std::variant<bool, std::int64_t, DateValue, std::string, std::vector<std::string>>;

struct Field {
  std::string name;
  FieldValue value;
};
using Fields = std::vector<Field>;

// {"name": value, ...}; dates as their day numbers (null when not finite).
void AppendJsonObject(std::string& out, const Fields& fields);
// name=value pairs separated by blanks; dates as "YYYY-MM-DD hh:mm:ss".
std::string FieldsAsText(const Fields& fields);
std::string ValueAsText(const FieldValue& value);

}  // namespace orvalin::cli
