/*
 * Turns search and duplicate result rows into ordered lists of named values, and renders those
 * lists as JSON objects or as name=value text. SearchedRowFields and DuplicateRowFields share
 * AppendFileFields and AppendFateFields, so the common fields keep one order in both records.
 * AppendJsonValue renders each variant alternative. ValueAsText reuses it except for two kinds:
 * dates, printed as plain local date and time, and strings, JSON-quoted so a blank inside a value
 * cannot split a pair. IsoLocalDateTime gives dates their JSON form, with the UTC offset in force
 * at that moment.
 */
#include "record_fields.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "json_writer.h"
#include "tags/media_tags.h"

namespace orvalin::cli {
namespace {

std::string Number(double value) {
  char buffer[32];
  // std::to_chars without a format gives the shortest text that reads back as the same double.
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
    // A date with no ISO form, because it is out of range or not finite, becomes JSON null rather
    // than a string.
    const std::string iso = IsoLocalDateTime(date->value);
    if (iso.empty()) {
      out += "null";
    } else {
      AppendJsonString(out, iso);
    }
  } else if (const std::string* text = std::get_if<std::string>(&value)) {
    AppendJsonString(out, *text);
  } else {
    // The list is the only alternative left at this point, so std::get cannot throw here.
    const auto& list = std::get<std::vector<std::string>>(value);
    out.push_back('[');
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) out += ", ";
      AppendJsonString(out, list[i]);
    }
    out.push_back(']');
  }
}

std::vector<std::string> TagList(const SharedTags& tags) {
  // A row without tags still yields kMediaTagCount empty strings, so every MediaTags list has the
  // same length.
  if (!tags) return std::vector<std::string>(kMediaTagCount);
  return {tags->strings.begin(), tags->strings.end()};
}

// The fields both records hold, Size to MediaTags, in record order.
template <class Data>
void AppendFileFields(Fields& fields, const Data& d) {
  fields.insert(fields.end(), {{"Size", d.Size},
                               {"Reserved1", std::int64_t{d.Reserved1}},
                               {"Reserved2", std::int64_t{d.Reserved2}},
                               {"Attributes", std::int64_t{d.Attributes}},
                               {"CreationTime", DateValue{d.CreationTime}},
                               {"AccessTime", DateValue{d.AccessTime}},
                               {"WriteTime", DateValue{d.WriteTime}},
                               {"ContentKey", d.ContentKey.str()},
                               {"MediaTags", TagList(d.MediaTags)}});
}

// What became of the file, the last fields of both records.
template <class Data>
void AppendFateFields(Fields& fields, const Data& d) {
  fields.insert(fields.end(), {{"Deleted", d.Deleted}, {"Copied", d.Copied}, {"Moved", d.Moved}});
}

}  // namespace

Fields SearchedRowFields(const SearchFileRow& row) {
  const TSearchFilesData& d = row.Data;
  Fields fields{{"Marked", row.Marked},
                {"Number", std::int64_t{d.Number}},
                {"FullPath", d.FullPath.str()},
                {"FileName", std::string(d.FileName())}};
  AppendFileFields(fields, d);
  // InGroup exists only on searched rows and sits between the file fields and the fate fields.
  fields.push_back({"InGroup", d.InGroup});
  AppendFateFields(fields, d);
  return fields;
}

Fields DuplicateRowFields(const DuplicateFileRow& row) {
  const TDuplicateFilesData& d = row.Data;
  Fields fields{
      {"Marked", row.Marked}, {"GroupNumber", std::int64_t{d.GroupNumber}}, {"FullPath", d.FullPath.str()}};
  AppendFileFields(fields, d);
  AppendFateFields(fields, d);
  return fields;
}

std::string IsoLocalDateTime(DateTime value) {
  // Day 1 of year 1 and the end of 9999, so the four-digit year holds.
  if (!std::isfinite(value) || value < -693593.0 || value >= 2958466.0) return {};
  const CivilDateTime civil = DecodeDateTime(value);
  // The range test above works on day numbers; this one checks the decoded year that the
  // four-digit format needs.
  if (civil.year < 1 || civil.year > 9999) return {};
  // The offset in force at that moment, daylight saving included.
  const std::time_t unix_time = static_cast<std::time_t>(LocalDateTimeToUnix(value));
  std::tm local{};
  long offset = 0;
  // If localtime_r fails, the offset stays 0 and prints as +00:00.
  if (localtime_r(&unix_time, &local) != nullptr) offset = local.tm_gmtoff;
  const char sign = offset < 0 ? '-' : '+';
  const long magnitude = offset < 0 ? -offset : offset;
  char buffer[64];
  int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", civil.year,
                             civil.month, civil.day, civil.hour, civil.minute, civil.second, sign,
                             magnitude / 3600, magnitude / 60 % 60);
  if (civil.millisecond != 0) {
    // Keep the fraction file times carry; it goes before the offset.
    const std::string offset_text(buffer + 19, length - 19);
    length = 19 + std::snprintf(buffer + 19, sizeof buffer - 19, ".%03d%s", civil.millisecond,
                                offset_text.c_str());
  }
  // Local mean times before time zones have offsets in seconds.
  if (magnitude % 60 != 0) {
    // Appended after any fraction, so the 3725-second offset ends as "+01:02:05".
    length += std::snprintf(buffer + length, sizeof buffer - length, ":%02ld", magnitude % 60);
  }
  return std::string(buffer, length);
}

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
  // Strings are JSON-quoted even in text, so blanks, quotes and control characters in a value stay
  // inside its pair.
  if (const std::string* text = std::get_if<std::string>(&value)) return JsonString(*text);
  std::string out;
  AppendJsonValue(out, value);
  return out;
}

std::string FieldsAsText(const Fields& fields) {
  std::string out;
  for (const Field& field : fields) {
    // Pairs are separated by one blank, with none before the first.
    if (!out.empty()) out.push_back(' ');
    out += field.name + "=" + ValueAsText(field.value);
  }
  return out;
}

}  // namespace orvalin::cli
