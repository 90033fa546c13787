// A file-name mask of the "Include files" box: "*" any run of characters,
// "?" one character, "[a-z]" / "[!0-9]" sets, everything else itself, with
// the letters a-z matching their capitals. The whole name must match.
// Characters are UTF-8 code points. Immutable after Compile; any thread may match.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

class FileMask {
 public:
  // A mask with more than 30 runs of "*", or a malformed set, gives nothing
  // and a reason in `error`.
  static std::optional<FileMask> Compile(std::string_view mask, std::string* error = nullptr);

  bool Matches(std::string_view name) const;

 private:
  enum class Kind : std::uint8_t { kLiteral, kAnyOne, kAnyRun, kSet };
  struct Token {
    Kind kind;
    bool negated = false;
    char32_t literal = 0;           // kLiteral, folded
    std::uint32_t first_range = 0;  // kSet: ranges_[first_range, first_range + range_count)
    std::uint32_t range_count = 0;
  };
  struct Range {
    char32_t low, high;
  };

  bool SetMatches(const Token& token, char32_t c) const;
  bool TokenMatches(const Token& token, char32_t c) const;

  std::vector<Token> tokens_;
  std::vector<Range> ranges_;
};

// The masks of a search compiled once; invalid ones are left out and
// described in `errors` (one line each).
std::vector<FileMask> CompileFileMasks(const std::vector<std::string>& masks,
                                       std::vector<std::string>& errors);

// True when `name` matches at least one mask.
bool MatchesAnyMask(const std::vector<FileMask>& masks, std::string_view name);

}  // namespace orvalin
