// A list of lines as the text body of a string-list record: written as
// UTF-16LE with a byte-order mark and CR LF after every line; read from
// UTF-16LE, UTF-16BE or UTF-8 (by their marks) or plain 8-bit text, with lines
// ending at CR LF, CR or LF and the text ending at a zero character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

std::string EncodeStringList(const std::vector<std::string>& lines);
std::vector<std::string> DecodeStringList(std::string_view body);

}  // namespace orvalin
