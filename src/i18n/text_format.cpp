#include "i18n/text_format.h"

#include <cstddef>
#include <optional>

namespace orvalin {

namespace {

struct Placeholder {
  std::size_t length;                // characters of the pattern it covers
  std::optional<std::size_t> index;  // explicit value number of "%N:d"
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Recognises "%d" or "%N:d" at the start of `text` (which begins with '%').
std::optional<Placeholder> ParsePlaceholder(std::string_view text) {
  if (text.size() >= 2 && text[1] == 'd') return Placeholder{2, std::nullopt};
  std::size_t position = 1;
  std::size_t index = 0;
  while (position < text.size() && IsDigit(text[position])) {
    // Larger numbers cannot name a passed value; cap to stay clear of overflow.
    if (index < 1'000'000) index = index * 10 + static_cast<std::size_t>(text[position] - '0');
    ++position;
  }
  if (position == 1 || position + 1 >= text.size() || text[position] != ':' || text[position + 1] != 'd') {
    return std::nullopt;
  }
  return Placeholder{position + 2, index};
}

}  // namespace

std::string FormatText(std::string_view pattern, std::span<const long long> values) {
  std::string result;
  result.reserve(pattern.size() + 16);
  std::size_t next_value = 0;
  std::size_t position = 0;
  while (position < pattern.size()) {
    const char c = pattern[position];
    const std::optional<Placeholder> placeholder =
        c == '%' ? ParsePlaceholder(pattern.substr(position)) : std::nullopt;
    if (!placeholder) {
      result.push_back(c);
      ++position;
      continue;
    }
    const std::size_t value_index = placeholder->index.value_or(next_value);
    if (value_index < values.size()) {
      result += std::to_string(values[value_index]);
    } else {
      result.append(pattern.substr(position, placeholder->length));
    }
    next_value = value_index + 1;
    position += placeholder->length;
  }
  return result;
}

std::string FormatText(std::string_view pattern, std::initializer_list<long long> values) {
  return FormatText(pattern, std::span<const long long>(values.begin(), values.size()));
}

}  // namespace orvalin
