/*
 * Lowercases the name once, then accepts a trailing "~", a copy prefix on the whole name, a ".bak"
 * or ".orig" extension, or a copy suffix on the stem before the last dot.
 */
#include "results/copy_name_pattern.h"

#include <cctype>
#include <string>

namespace orvalin {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "copy of x" or "copy N of x".
bool HasCopyPrefix(std::string_view lower) {
  if (!lower.starts_with("copy ")) return false;
  std::string_view rest = lower.substr(5);
  // After "copy " comes either "of " or a run of digits, then " of ".
  if (rest.starts_with("of ")) return true;
  const auto blank = rest.find(' ');
  return blank != std::string_view::npos && IsDigits(rest.substr(0, blank)) &&
         rest.substr(blank + 1).starts_with("of ");
}

// "x (N)" and "x copy", "x - copy", "x_copy", "x copy N".
bool HasCopySuffix(std::string_view stem) {
  if (stem.ends_with(')')) {
    // The text between " (" and the closing ")" must be digits, and IsDigits rejects empty text,
    // so "x ()" fails. Example: "report (2)" has open 6, giving substr(8, 1), which is "2".
    const auto open = stem.rfind(" (");
    if (open != std::string_view::npos && IsDigits(stem.substr(open + 2, stem.size() - open - 3)))
      return true;
  }
  std::string_view rest = stem;
  const auto blank = rest.rfind(' ');
  // A trailing " N" is stripped first, so "x copy 3" is then checked as "x copy".
  if (blank != std::string_view::npos && IsDigits(rest.substr(blank + 1))) rest = rest.substr(0, blank);
  // A bare "copy" is rejected, which also keeps rest[size - 5] in range; a separator must come
  // before the word, so "x_copy" matches and "xcopy" does not.
  if (!rest.ends_with("copy") || rest.size() == 4) return false;
  const char before = rest[rest.size() - 5];
  return before == ' ' || before == '_' || before == '-' || before == '.';
}

}  // namespace

bool LooksLikeCopyName(std::string_view name) {
  if (name.empty()) return false;
  // A trailing "~" marks a copy whatever the rest of the name is.
  if (name.back() == '~') return true;
  const std::string lower = Lower(name);
  if (HasCopyPrefix(lower)) return true;
  const auto dot = lower.rfind('.');
  // A dot at index 0 is no extension, so ".bak" alone has the whole name as its stem and is not
  // caught by the extension check.
  const bool has_extension = dot != std::string::npos && dot > 0;
  const std::string_view extension = has_extension ? std::string_view(lower).substr(dot) : std::string_view();
  if (extension == ".bak" || extension == ".orig") return true;
  const std::string_view stem =
      has_extension ? std::string_view(lower).substr(0, dot) : std::string_view(lower);
  return HasCopySuffix(stem);
}

}  // namespace orvalin
