/*
 * Keeps the pending log lines under one mutex and builds the formatted lines a search writes.
 * Drain swaps the pending vector out, so the caller gets every line appended so far and later
 * appends go into a fresh vector. The line builders format local time with strftime and join their
 * pieces into one string.
 */
#include "search/search_log.h"

#include <ctime>
#include <initializer_list>

namespace orvalin {
namespace {

std::string FormatLocal(DateTime when, const char* format) {
  const std::tm tm = ToTm(when);
  char buffer[128];
  // strftime returns 0 when the result does not fit in 128 bytes, which gives an empty stamp
  // rather than a cut one.
  const std::size_t length = std::strftime(buffer, sizeof buffer, format, &tm);
  return std::string(buffer, length);
}

// Appends in place; also sidesteps a false -Wrestrict of GCC 12 on chained "+".
std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

}  // namespace

void SearchLog::Append(std::string line) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(line));
}

std::vector<std::string> SearchLog::Drain() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> lines;
  // The swap empties `pending_` in constant time, so the lock is held only briefly however many
  // lines have built up.
  lines.swap(pending_);
  return lines;
}

void SearchLog::Clear() {
  std::lock_guard lock(mutex_);
  pending_.clear();
}

std::string LongTimeStamp(DateTime when) { return FormatLocal(when, "%d %B %Y (%A) %H:%M:%S"); }
std::string ShortTimeStamp(DateTime when) { return FormatLocal(when, "%d-%b-%Y; %H:%M:%S"); }

std::string SearchStartLine(DateTime when, std::string_view start_text) {
  return Concat({LongTimeStamp(when), " ===== ", start_text, " ====="});
}

std::string StepStartLine(DateTime when, std::string_view step_label) {
  return Concat({ShortTimeStamp(when), "   ..... ", step_label, " ....."});
}

std::string FolderLine(std::int64_t folders_scanned, std::string_view folder) {
  return Concat({"{", std::to_string(folders_scanned), "}  ", folder});
}

std::string PauseLine(DateTime when, std::string_view suspend_text) {
  return Concat({ShortTimeStamp(when), "   ---<<< ", suspend_text, " ---<<<"});
}

std::string ResumeLine(DateTime when, std::string_view resume_text) {
  return Concat({ShortTimeStamp(when), "   --->>> ", resume_text, " --->>>"});
}

std::string SearchFinishLine(DateTime when, std::string_view finish_text) {
  return Concat({LongTimeStamp(when), " ===== ", finish_text, " ====="});
}

}  // namespace orvalin
