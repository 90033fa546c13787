#include "search/comparison_token.h"

#include <sys/random.h>

#include <cerrno>
#include <random>

namespace orvalin {

CheckDigest NewComparisonToken() {
  CheckDigest token;
  std::size_t filled = 0;
  while (filled < token.bytes.size()) {
    const ssize_t got = ::getrandom(token.bytes.data() + filled, token.bytes.size() - filled, 0);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    } else if (got < 0 && errno != EINTR) {
      break;
    }
  }
  // Without getrandom (an old kernel or a filter): the library's own source.
  if (filled < token.bytes.size()) {
    std::random_device random;
    for (std::size_t i = filled; i < token.bytes.size(); ++i)
      token.bytes[i] = static_cast<std::uint8_t>(random());
  }
  return token;
}

}  // namespace orvalin
