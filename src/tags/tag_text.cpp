#include "tags/tag_text.h"

#include <array>

namespace orvalin {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// 0x80-0x9F of Windows-1252; the five unassigned bytes map to the C1 control
// of the same value, as Windows itself converts them.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at the start of `bytes`; 0 when it is
// invalid, and -1 when it is valid so far but cut off by the end.
int Utf8SequenceLength(std::string_view bytes, char32_t& code_point) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  }
  int length;
  char32_t value;
  char32_t minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) >= bytes.size()) return -1;
    const auto next = static_cast<unsigned char>(bytes[i]);
    if (!IsContinuation(next)) return 0;
    value = (value << 6) | (next & 0x3F);
    // Reject overlong forms, surrogates and values past U+10FFFF as early as
    // the second byte allows, so a cut-off sequence is judged the same way.
    if (i == 1) {
      if (length == 3 && ((lead == 0xE0 && next < 0xA0) || (lead == 0xED && next > 0x9F))) return 0;
      if (length == 4 && ((lead == 0xF0 && next < 0x90) || (lead == 0xF4 && next > 0x8F))) return 0;
    }
  }
  if (value < minimum) return 0;
  code_point = value;
  return length;
}

template <typename Text>
Text TrimBoth(Text text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<std::uint32_t>(text[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<std::uint32_t>(text[end - 1]) <= 0x20) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) code_point = kReplacement;
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    AppendUtf8(out, value >= 0x80 && value <= 0x9F ? kWindows1252High[value - 0x80] : value);
  }
  return out;
}

std::string SanitizeUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    char32_t code_point = 0;
    const int length = Utf8SequenceLength(bytes, code_point);
    if (length < 0) break;
    if (length == 0) {
      AppendUtf8(out, kReplacement);
      bytes.remove_prefix(1);
    } else {
      out.append(bytes.substr(0, static_cast<std::size_t>(length)));
      bytes.remove_prefix(static_cast<std::size_t>(length));
    }
  }
  return out;
}

std::string_view ValidUtf8Prefix(std::string_view bytes) {
  std::size_t valid = 0;
  while (valid < bytes.size()) {
    char32_t code_point = 0;
    const int length = Utf8SequenceLength(bytes.substr(valid), code_point);
    if (length <= 0) break;
    valid += static_cast<std::size_t>(length);
  }
  return bytes.substr(0, valid);
}

std::string_view TrimControl(std::string_view text) {
  // Bytes of multi-byte UTF-8 sequences are all above 0x20, so byte-wise
  // trimming never cuts a character.
  return TrimBoth(text);
}

std::string_view TrimControlRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
  return text.substr(0, end);
}

std::u16string_view TrimControl(std::u16string_view text) { return TrimBoth(text); }

}  // namespace orvalin
