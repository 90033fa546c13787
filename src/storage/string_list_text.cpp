/*
 * Converts a list of lines to and from the text body of a string-list record. The body is written
 * as UTF-16LE with a byte-order mark; reading detects the encoding from the mark, then splits the
 * text into lines.
 */
#include "storage/string_list_text.h"

#include "text/utf16_text.h"

namespace orvalin {

std::string EncodeStringList(const std::vector<std::string>& lines) {
  // The UTF-16LE byte-order mark.
  std::string body = "\xFF\xFE";
  for (const std::string& line : lines) {
    AppendUtf16Le(body, line);
    // CR LF in UTF-16LE: each character followed by a zero high byte, which is why the length is
    // given explicitly.
    body.append("\r\0\n\0", 4);
  }
  return body;
}

std::vector<std::string> DecodeStringList(std::string_view body) {
  std::string text;
  if (body.starts_with("\xFF\xFE")) {
    text = Utf16BytesToUtf8(body.substr(2), false);
  } else if (body.starts_with("\xFE\xFF")) {
    // The FE FF mark means big-endian text, hence the true flag.
    text = Utf16BytesToUtf8(body.substr(2), true);
  } else if (body.starts_with("\xEF\xBB\xBF")) {
    text = body.substr(3);
  } else {
    // Without a mark, the bytes are taken as they stand.
    text = body;
  }
  // A zero character ends the text; in UTF-8 that is exactly a zero byte.
  if (const std::size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);

  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // CR LF counts as one break, so "a\r\nb" gives two lines while "a\n\rb" gives three: "a", ""
    // and "b"; a final break adds no empty line, because the loop stops when start reaches the
    // end.
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

}  // namespace orvalin
