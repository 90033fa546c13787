// Converts Unix file times to local date-times, remembering the UTC offset of
// recently seen quarter hours so that a scan of a million files does not call
// localtime_r three million times. One object per thread.
#pragma once

#include <array>
#include <cstdint>

#include "platform/date_time.h"

namespace orvalin {

class LocalTimeCache {
 public:
  // Same value as UnixToLocalDateTime(seconds, nanoseconds).
  DateTime ToLocal(std::int64_t seconds, std::int64_t nanoseconds);

 private:
  struct Slot {
    std::int64_t quarter_hour = INT64_MIN;
    std::int64_t offset_seconds = 0;
  };
  std::array<Slot, 64> slots_{};
};

}  // namespace orvalin
