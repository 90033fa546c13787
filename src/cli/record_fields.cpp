#include "record_fields.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "json_writer.h"

namespace orvalin::cli {
namespace {

std::string Number(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string DateText(DateTime value) {
  if (!std::isfinite(value) || std::fabs(value) > 3e6) return Number(value);  // beyond any calendar we print
  const CivilDateTime civil = DecodeDateTime(value);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", civil.year, civil.month, civil.day,
                civil.hour, civil.minute, civil.second);
  return buffer;
}

void AppendJsonValue(std::string& out, const FieldValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) {
    out += *flag ? "true" : "false";
  } else if (const std::int64_t* number = std::get_if<std::int64_t>(&value)) {
    out += std::to_string(*number);
  } else if (const DateValue* date = std::get_if<DateValue>(&value)) {
    out += std::isfinite(date->value) ? Number(date->value) : "null";
  } else if (const std::string* text = std::get_if<std::string>(&value)) {
    AppendJsonString(out, *text);
  } else {
    const auto& list = std::get<std::vector<std::string>>(value);
    out.push_back('[');
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) out += ", ";
      AppendJsonString(out, list[i]);
    }
    out.push_back(']');
  }
}

}  // namespace

void AppendJsonObject(std::string& out, const Fields& fields) {
  out.push_back('{');
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ", ";
    AppendJsonString(out, fields[i].name);
    out += ": ";
    AppendJsonValue(out, fields[i].value);
  }
  out.push_back('}');
}

std::string ValueAsText(const FieldValue& value) {
  if (const DateValue* date = std::get_if<DateValue>(&value)) return DateText(date->value);
  if (const std::string* text = std::get_if<std::string>(&value)) return JsonString(*text);
  std::string out;
  AppendJsonValue(out, value);
  return out;
}

std::string FieldsAsText(const Fields& fields) {
  std::string out;
  for (const Field& field : fields) {
    if (!out.empty()) out.push_back(' ');
    out += field.name + "=" + ValueAsText(field.value);
  }
  return out;
}

}  // namespace orvalin::cli
