/*
 * Decides whether a file name can be printed as it is and, if not, rewrites the whole name in
 * bash's $'...' quoting. NeedsQuoting and ShellQuotedName walk the name the same way, one
 * well-formed UTF-8 sequence or one stray byte at a time via Utf8SequenceLength. As a result,
 * every byte that triggers quoting is also escaped.
 */
#include "shell_quoted.h"

#include "utf8_sequence.h"

namespace orvalin::cli {
namespace {

bool NeedsQuoting(std::string_view name) {
  // A plain name beginning with $' would otherwise print like a quoted one, so it is quoted too.
  if (name.starts_with("$'")) return true;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = Utf8SequenceLength(name.substr(i));
    const auto byte = static_cast<unsigned char>(name[i]);
    if (length == 0 || byte < 0x20 || byte == 0x7F) return true;
    // C1 controls (U+0080..U+009F) move terminals as C0 ones do.
    if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0) return true;
    i += length;
  }
  return false;
}

void AppendHexEscape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 15]);
}

}  // namespace

std::string ShellQuotedName(std::string_view name) {
  if (!NeedsQuoting(name)) return std::string(name);
  std::string out = "$'";
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = Utf8SequenceLength(name.substr(i));
    const auto byte = static_cast<unsigned char>(name[i]);
    // Multi-byte characters other than C1 controls are copied unchanged.
    if (length > 1 && !(byte == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0)) {
      out.append(name.substr(i, length));
      i += length;
      continue;
    }
    if (length == 2) {  // a C1 control: both bytes as escapes
      AppendHexEscape(out, byte);
      AppendHexEscape(out, static_cast<unsigned char>(name[i + 1]));
      i += 2;
      continue;
    }
    switch (byte) {
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\'':
        out += "\\'";
        break;
      default:
        // Stray bytes and C0 controls become \xHH; a lone byte 0xFF, for example, gives \xFF.
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
          AppendHexEscape(out, byte);
        } else {
          out.push_back(static_cast<char>(byte));
        }
    }
    ++i;
  }
  out += "'";
  return out;
}

}  // namespace orvalin::cli
