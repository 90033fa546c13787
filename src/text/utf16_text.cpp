/*
 * Converts between UTF-8 and UTF-16 using one UTF-8 decoder, NextUtf8, and one UTF-16 decoder,
 * DecodeUtf16, which takes a function that fetches each unit. A byte that starts no valid UTF-8
 * sequence travels as the lone unit U+DC80 + byte and is written back as that raw byte, so any
 * byte string survives UTF-8 to UTF-16 to UTF-8. AppendUtf16Le and Utf16BytesToUtf8 add byte-level
 * UTF-16 and an ASCII shortcut on top of the same two decoders.
 */
#include "text/utf16_text.h"

#include <cstdint>

namespace orvalin {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// A byte outside any valid UTF-8 sequence stands for itself as the lone
// surrogate U+DC80 + byte, so names that are not UTF-8 survive a round trip.
constexpr char32_t kEscapedByteBase = 0xDC00;

bool IsEscapedByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

}  // namespace

// Callers must keep `pos` below text.size(), since the lead byte is read without a check.
char32_t NextUtf8(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  const char32_t escaped = kEscapedByteBase + lead;
  int extra = 0;
  char32_t code = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, code = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, code = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, code = lead & 0x07, minimum = 0x10000;
  } else {
    return escaped;
  }
  for (int i = 0; i < extra; ++i) {
    if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) {
      // On any failure only the lead byte is consumed, and the following bytes are decoded again
      // on their own: C0 80 gives U+DCC0, then U+DC80.
      pos = start + 1;
      return escaped;
    }
    code = (code << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
  }
  // Overlong forms, values above U+10FFFF (lead bytes F5-F7 end here) and encoded surrogates are
  // all escaped, so decoded text never collides with an escaped byte.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    pos = start + 1;
    return escaped;
  }
  return code;
}

namespace {

template <typename Unit>
std::string DecodeUtf16(std::size_t count, Unit unit_at) {
  std::string out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const char16_t unit = unit_at(i);
    // A high surrogate is paired with the next unit first. D83D DE00 gives 0x10000 + (0x3D << 10)
    // + 0x200 = U+1F600, and a unit in DC80-DCFF right after a high surrogate is paired rather
    // than turned back into a byte.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
      const char16_t low = unit_at(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    if (IsEscapedByte(unit)) {
      out.push_back(static_cast<char>(unit - kEscapedByteBase));
    } else {
      AppendUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacement : unit);
    }
  }
  return out;
}

template <typename Sink>
void EncodeUtf16(std::string_view utf8, Sink put) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t code = NextUtf8(utf8, pos);
    // U+1F600 splits into D83D and DE00; escaped bytes (U+DC80-DCFF) pass through as single units.
    if (code >= 0x10000) {
      put(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      put(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      put(static_cast<char16_t>(code));
    }
  }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  EncodeUtf16(utf8, [&](char16_t unit) { out.push_back(unit); });
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  return DecodeUtf16(utf16.size(), [&](std::size_t i) { return utf16[i]; });
}

void AppendUtf16Le(std::string& out, std::string_view utf8) {
  // Paths are mostly ASCII: widen those bytes without decoding.
  std::size_t ascii = 0;
  while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
  const std::size_t start = out.size();
  out.resize(start + 2 * ascii);
  for (std::size_t i = 0; i < ascii; ++i) {
    out[start + 2 * i] = utf8[i];
    out[start + 2 * i + 1] = '\0';
  }
  utf8.remove_prefix(ascii);
  // Writes the low byte of each unit first, giving little-endian order.
  EncodeUtf16(utf8, [&](char16_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  });
}

std::string Utf16BytesToUtf8(std::string_view bytes, bool big_endian) {
  if (!big_endian) {
    // Fast path for ASCII text, the usual case for paths and keys.
    std::string ascii(bytes.size() / 2, '\0');
    std::size_t i = 0;
    // Stops at the first unit that is not ASCII, and the general decoder below then starts over
    // from the first unit.
    for (; i < ascii.size(); ++i) {
      const char low = bytes[2 * i];
      if (bytes[2 * i + 1] != 0 || static_cast<unsigned char>(low) >= 0x80) break;
      ascii[i] = low;
    }
    if (i == ascii.size()) return ascii;
  }
  return DecodeUtf16(bytes.size() / 2, [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    return static_cast<char16_t>(big_endian ? (first << 8) | second : (second << 8) | first);
  });
}

}  // namespace orvalin
