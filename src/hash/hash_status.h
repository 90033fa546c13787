// Result code of every hash engine operation, with its fixed English text.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvalin {

enum class HashStatus : std::uint32_t {
  kOk = 0,
  kUnknownHashType = 1,  // the id is not one the engine implements
  kNullContext = 2,      // no context was passed
  kInvalidContext = 3,   // the context has no state (not initialised, or finished)
  kReadFailed = 4,       // positioning or reading failed, or the file ended early
  kOpenFailed = 5,       // the file could not be opened (or is not a regular file)
  kTestFailed = 6,       // never returned: the engine has no self-test
};

// "No error", "Unknown hash type", ... for codes 0-6; "Unknown error" for any other code.
std::string_view HashErrorText(std::uint32_t code);
inline std::string_view HashErrorText(HashStatus status) {
  return HashErrorText(static_cast<std::uint32_t>(status));
}

}  // namespace orvalin
