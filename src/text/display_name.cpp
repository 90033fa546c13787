/*
 * Decodes a name with NextUtf8 and rebuilds it as one printable line. A stray byte comes back as
 * U+DC80 + byte and is written as \xHH. Backslash and common controls get short escapes, and other
 * line-breaking code points get hex escapes. Every other character is copied as its original
 * bytes.
 */
#include "text/display_name.h"

#include "text/utf16_text.h"

namespace orvalin {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHexEscape(std::string& out, char kind, char32_t value, int digits) {
  out.push_back('\\');
  out.push_back(kind);
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    out.push_back(kHexDigits[(value >> shift) & 0xF]);
}

// Code points that end or reshape a line in some viewer.
bool BreaksLine(char32_t code) {
  return code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

}  // namespace

std::string DisplayName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  std::size_t pos = 0;
  while (pos < name.size()) {
    const std::size_t start = pos;
    const char32_t code = NextUtf8(name, pos);
    // NextUtf8 never yields a decoded surrogate, so this range means a stray byte: 0xFF gives
    // U+DCFF and prints as "\xFF".
    if (code >= 0xDC80 && code <= 0xDCFF) {
      AppendHexEscape(out, 'x', code - 0xDC00, 2);
    } else if (code == '\\') {
      out += "\\\\";
    } else if (code == '\n') {
      out += "\\n";
    } else if (code == '\t') {
      out += "\\t";
    } else if (code == '\r') {
      out += "\\r";
    } else if (code < 0x80 && BreaksLine(code)) {
      AppendHexEscape(out, 'x', code, 2);
    } else if (BreaksLine(code)) {
      AppendHexEscape(out, 'u', code, 4);
    } else {
      // Copies the source bytes of the character rather than re-encoding the code point.
      out.append(name.substr(start, pos - start));
    }
  }
  return out;
}

}  // namespace orvalin
