/*
 * Compiles a file-name mask into tokens and checks whole names against it. Compile decodes the
 * mask once into code points, merges runs of "*" into one token, and drops a "?" that directly
 * follows "*". Each bracket set's ranges go into one shared ranges_ vector, which set tokens index
 * by first_range and range_count. Matches decodes the name one code point at a time as it goes,
 * and on a mismatch it goes back only to the latest "*". CompileFileMasks and MatchesAnyMask apply
 * this to a search's list of masks: they keep the valid masks and collect a reason for each
 * rejected one.
 */
#include "search/file_mask.h"

namespace orvalin {
namespace {

constexpr int kMaxStarRuns = 30;

// Next code point of UTF-8 text; a byte that starts no valid sequence stands
// for itself, so any name can be matched.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  // The high bits of the lead byte give the sequence length. A continuation byte (10xxxxxx), or a
  // byte of 0xF8 or above, gives 0 and is returned alone, as is a sequence cut off by the end of
  // the text.
  int length = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 0;
  if (length <= 1 || pos + length > text.size()) {
    ++pos;
    return lead;
  }
  // 0x7F >> length keeps only the payload bits of the lead byte: 0x1F for a 2-byte lead, 0x0F for
  // 3 bytes and 0x07 for 4 bytes.
  char32_t c = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    // A bad continuation byte makes only the lead byte stand for itself. Scanning resumes at the
    // next byte, which may start a sequence of its own.
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return lead;
    }
    c = (c << 6) | (next & 0x3F);
  }
  pos += length;
  return c;
}

// Folds only ASCII a-z, to capitals; every other code point, non-ASCII letters included, compares
// exactly.
char32_t FoldCase(char32_t c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

// The other-case twin of an ASCII letter, else the character itself.
char32_t OtherCase(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - ('a' - 'A');
  if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
  return c;
}

std::u32string Decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) out.push_back(NextCodePoint(text, pos));
  return out;
}

}  // namespace

std::optional<FileMask> FileMask::Compile(std::string_view mask, std::string* error) {
  const std::u32string chars = Decode(mask);
  FileMask compiled;
  int star_runs = 0;
  // Every rejection passes through here, so the reason written to `error` always quotes the whole
  // mask text.
  auto fail = [&](std::string reason) -> std::optional<FileMask> {
    if (error) *error = "Invalid file mask \"" + std::string(mask) + "\": " + reason;
    return std::nullopt;
  };
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (c == '*') {
      // Consecutive stars become one kAnyRun token and count as a single run toward kMaxStarRuns,
      // so "a**b" uses one run.
      if (compiled.tokens_.empty() || compiled.tokens_.back().kind != Kind::kAnyRun) {
        if (++star_runs > kMaxStarRuns) return fail("more than 30 runs of \"*\"");
        compiled.tokens_.push_back({Kind::kAnyRun});
      }
    } else if (c == '?') {
      // A "?" right after a "*" adds nothing the "*" does not already match.
      if (compiled.tokens_.empty() || compiled.tokens_.back().kind != Kind::kAnyRun) {
        compiled.tokens_.push_back({Kind::kAnyOne});
      }
    } else if (c == '[') {
      Token token{Kind::kSet};
      token.first_range = static_cast<std::uint32_t>(compiled.ranges_.size());
      std::size_t j = i + 1;
      // Only a "!" directly after "[" negates the set; anywhere else inside the set it is an
      // ordinary member.
      if (j < chars.size() && chars[j] == '!') {
        token.negated = true;
        ++j;
      }
      bool closed = false;
      while (j < chars.size()) {
        // A "]" right after "[" or "[!" closes the set at once, and the set is then rejected as
        // empty, so "]" can never be a member.
        if (chars[j] == ']') {
          closed = true;
          break;
        }
        char32_t low = chars[j];
        char32_t high = low;
        // A "-" that follows a character makes a range; a leading "-", as in "[-a]", is a plain
        // member.
        if (j + 1 < chars.size() && chars[j + 1] == '-') {
          if (j + 2 >= chars.size() || chars[j + 2] == ']') return fail("a range in a set lacks its end");
          high = chars[j + 2];
          if (high < low) return fail("a range in a set runs backwards");
          j += 2;
        }
        compiled.ranges_.push_back({low, high});
        ++j;
      }
      if (!closed) return fail("a set has no closing \"]\"");
      token.range_count = static_cast<std::uint32_t>(compiled.ranges_.size() - token.first_range);
      if (token.range_count == 0) return fail("a set is empty");
      compiled.tokens_.push_back(token);
      // i stops on the closing "]", and the loop's ++i moves past it.
      i = j;
    } else {
      Token token{Kind::kLiteral};
      token.literal = FoldCase(c);
      compiled.tokens_.push_back(token);
    }
  }
  return compiled;
}

bool FileMask::SetMatches(const Token& token, char32_t c) const {
  // The twin lets a range in one case take the other: c = 'B' has twin 'b', which lies in [a-c].
  // For a negated set, a letter is refused when either of its cases falls inside, so "[!a]"
  // refuses "A".
  const char32_t twin = OtherCase(c);
  bool inside = false;
  for (std::uint32_t r = 0; r < token.range_count && !inside; ++r) {
    const Range& range = ranges_[token.first_range + r];
    // Letters match in either case: [a-c] takes "B".
    inside = (c >= range.low && c <= range.high) || (twin >= range.low && twin <= range.high);
  }
  return inside != token.negated;
}

bool FileMask::TokenMatches(const Token& token, char32_t c) const {
  switch (token.kind) {
    case Kind::kLiteral:
      return token.literal == FoldCase(c);
    case Kind::kAnyOne:
      return true;
    case Kind::kSet:
      return SetMatches(token, c);
    // Matches consumes star tokens itself before calling here, so this case falls through to
    // false.
    case Kind::kAnyRun:
      break;
  }
  return false;
}

bool FileMask::Matches(std::string_view name) const {
  // Every token but "*" takes exactly one character, so going back to the
  // latest "*" and letting it take one more character is enough.
  std::size_t pos = 0;
  std::size_t t = 0;
  std::size_t star_token = SIZE_MAX;
  std::size_t star_pos = 0;
  while (pos < name.size()) {
    std::size_t next = pos;
    // A star is noted together with the name position where it began, then skipped, so the tokens
    // after it are first tried with the star matching nothing.
    if (t < tokens_.size() && tokens_[t].kind == Kind::kAnyRun) {
      star_token = t++;
      star_pos = pos;
      continue;
    }
    const char32_t c = NextCodePoint(name, next);
    if (t < tokens_.size() && TokenMatches(tokens_[t], c)) {
      ++t;
      pos = next;
      continue;
    }
    // With no star seen, a mismatch means the name cannot match; otherwise the latest star takes
    // one more code point and the tokens after it start again. Trace of "a*c" on "abc": 'a'
    // matches, the star is noted at position 1, 'b' fails against 'c', the star takes 'b', then
    // 'c' matches and every token is used.
    if (star_token == SIZE_MAX) return false;
    t = star_token + 1;
    NextCodePoint(name, star_pos);
    pos = star_pos;
  }
  while (t < tokens_.size() && tokens_[t].kind == Kind::kAnyRun) ++t;
  // Trailing stars match the empty rest of the name; any other token still left means the name
  // ended too soon.
  return t == tokens_.size();
}

std::vector<FileMask> CompileFileMasks(const std::vector<std::string>& masks,
                                       std::vector<std::string>& errors) {
  std::vector<FileMask> compiled;
  for (const std::string& text : masks) {
    std::string error;
    if (std::optional<FileMask> mask = FileMask::Compile(text, &error)) {
      compiled.push_back(std::move(*mask));
    } else {
      // Errors are appended without clearing `errors`, so any lines the caller already had are
      // kept.
      errors.push_back(std::move(error));
    }
  }
  return compiled;
}

bool MatchesAnyMask(const std::vector<FileMask>& masks, std::string_view name) {
  for (const FileMask& mask : masks) {
    // Returns at the first mask that matches; an empty mask list matches no name.
    if (mask.Matches(name)) return true;
  }
  return false;
}

}  // namespace orvalin
