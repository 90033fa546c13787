#include "json_writer.h"

#include <cstdint>

#include "utf8_sequence.h"

namespace orvalin::cli {
void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  while (!text.empty()) {
    const std::size_t length = Utf8SequenceLength(text);
    if (length == 0) {
      // A stray byte as the lone surrogate U+DC80 + byte, as os.fsdecode makes it.
      const auto byte = static_cast<unsigned char>(text.front());
      out += "\\udc";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
      text.remove_prefix(1);
      continue;
    }
    // JSON needs no escaping for characters outside ASCII, so the bytes of a valid sequence go out
    // unchanged.
    if (length > 1) {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
      continue;
    }
    const char c = text.front();
    text.remove_prefix(1);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out.push_back(kHex[(c >> 4) & 0xF]);
          out.push_back(kHex[c & 0xF]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

std::string JsonString(std::string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

}  // namespace orvalin::cli
