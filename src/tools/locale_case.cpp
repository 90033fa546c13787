/*
 * Maps the letter case of UTF-8 text through the wchar_t ctype facet of the user's locale. MapCase
 * walks the text one sequence at a time: DecodeUtf8 yields a code point, the facet's toupper or
 * tolower maps it, and AppendUtf8 writes the result back. A byte that does not start a well-formed
 * sequence is copied unchanged, and the walk moves on by one byte. The locale is built once, on
 * first use, and both public functions share it.
 */
#include "tools/locale_case.h"

#include <locale>
#include <stdexcept>

namespace orvalin {

namespace {

const std::locale& UserLocale() {
  // Built on the first call only; the initialization of a local static is thread-safe in C++11.
  // std::locale("") takes the locale names from the environment and throws runtime_error when the
  // named locale is not available.
  static const std::locale locale = [] {
    try {
      return std::locale("");
    } catch (const std::runtime_error&) {
      return std::locale::classic();  // an unknown LANG must not stop the program
    }
  }();
  return locale;
}

// Decodes one UTF-8 sequence at `pos`; returns its length, 0 when malformed.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  // The length comes from the high bits of the lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2,
  // 1110xxxx gives 3 and 11110xxx gives 4. A continuation byte (10xxxxxx) or 0xF8 and above gives
  // 0. Example: 0xC3 >> 5 is 6, so the length is 2.
  std::size_t length = lead < 0x80         ? 1
                       : (lead >> 5) == 6  ? 2
                       : (lead >> 4) == 14 ? 3
                       : (lead >> 3) == 30 ? 4
                                           : 0;
  if (length == 0 || pos + length > text.size()) return 0;
  // Keeps the payload bits of the lead: 0x7F >> 2 is 0x1F for a two-byte lead. Example: 0xC3 0xA9
  // becomes (0x03 << 6) | 0x29 = 0xE9.
  code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(pos + i) & 0x3F);
  }
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (such as 0xC0 0x80 for 0), values past 0x10FFFF and UTF-16 surrogates,
  // so each accepted point has exactly one encoding.
  if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string MapCase(std::string_view text, bool upper) {
  const auto& ctype = std::use_facet<std::ctype<wchar_t>>(UserLocale());
  std::string out;
  // This is only a first guess at the size, because a mapped letter can need more or fewer UTF-8
  // bytes than the original.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t code = 0;
    std::size_t length = DecodeUtf8(text, pos, code);
    // Malformed or truncated input: copy one byte and resynchronize at the next one, so bytes that
    // are not valid UTF-8 pass through byte for byte.
    if (length == 0) {
      out += text[pos++];
      continue;
    }
    const wchar_t wide = static_cast<wchar_t>(code);
    const wchar_t mapped = upper ? ctype.toupper(wide) : ctype.tolower(wide);
    const char32_t result = static_cast<char32_t>(mapped);
    // A mapped value outside the valid range falls back to the original point, so the output stays
    // well-formed UTF-8.
    AppendUtf8(out, result <= 0x10FFFF && (result < 0xD800 || result > 0xDFFF) ? result : code);
    pos += length;
  }
  return out;
}

}  // namespace

std::string ToLowerInLocale(std::string_view text) { return MapCase(text, false); }
std::string ToUpperInLocale(std::string_view text) { return MapCase(text, true); }

}  // namespace orvalin
