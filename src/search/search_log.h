// The progress log of a search: lines appended by the workers and the run
// control, drained by the front end (the GUI on its timer). Only lines not yet
// drained are held, so a long search does not keep its log twice.
// Thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"

namespace orvalin {

class SearchLog {
 public:
  void Append(std::string line);
  // The lines appended since the last drain, oldest first.
  std::vector<std::string> Drain();
  void Clear();

 private:
  std::mutex mutex_;
  std::vector<std::string> pending_;
};

// Time stamps in the user's locale (LC_TIME): the long form
// "dd mmmm yyyy (dddd) hh:nn:ss" and the short form "dd-mmm-yyyy; hh:nn:ss".
std::string LongTimeStamp(DateTime when);
std::string ShortTimeStamp(DateTime when);

// The log lines; `text` is the language-table text the line shows.
std::string SearchStartLine(DateTime when, std::string_view start_text);
std::string StepStartLine(DateTime when, std::string_view step_label);
std::string FolderLine(std::int64_t folders_scanned, std::string_view folder);
std::string PauseLine(DateTime when, std::string_view suspend_text);
std::string ResumeLine(DateTime when, std::string_view resume_text);
std::string SearchFinishLine(DateTime when, std::string_view finish_text);

}  // namespace orvalin
