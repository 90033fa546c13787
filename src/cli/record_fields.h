// Named values printed by the datafile and project commands, as aligned text
// or as JSON, so both outputs come from one description of each record.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/date_time.h"
#include "search/file_records.h"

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

// The one description of a result row, for find and project show alike.
Fields SearchedRowFields(const SearchFileRow& row);
Fields DuplicateRowFields(const DuplicateFileRow& row);

// A local date-time as ISO 8601 with its UTC offset, "2026-12-14T10:41:50+01:00";
// empty when it names no date of the years 1 to 9999.
std::string IsoLocalDateTime(DateTime value);

// {"name": value, ...}; dates as IsoLocalDateTime (null when there is none).
void AppendJsonObject(std::string& out, const Fields& fields);
// name=value pairs separated by blanks; dates as "YYYY-MM-DD hh:mm:ss".
std::string FieldsAsText(const Fields& fields);
std::string ValueAsText(const FieldValue& value);

}  // namespace orvalin::cli
