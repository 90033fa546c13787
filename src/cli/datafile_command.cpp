// orvalin-cli datafile dump [--json] FILE: every record of any keyed data file
// (options, project or language file) with its section, key, body size and
// body: as text where it reads as one of the text kinds, else in hex.
#include <exception>
#include <filesystem>
#include <ostream>

#include "command_registry.h"
#include "json_writer.h"
#include "record_fields.h"
#include "storage/data_file.h"
#include "storage/string_list_text.h"
#include "text/little_endian.h"
#include "text/utf16_text.h"

namespace orvalin::cli {
namespace {

// Hex dumps stop here; result-list bodies run to megabytes.
constexpr std::size_t kHexLimit = 256;

// Control bytes other than tab, carriage return and line feed, and byte 0x7F, rule the text out
// before any conversion is tried.
bool IsPrintableUtf8(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && c != '\t' && c != '\r' && c != '\n') return false;
    if (byte == 0x7F) return false;
  }
  return Utf16ToUtf8(Utf8ToUtf16(text)) == text;  // survives a round trip only when valid
}

struct Body {
  std::string kind;  // "string", "widestring", "strings" or "binary"
  FieldValue value;
};

// Writes two lowercase hex digits per byte for at most kHexLimit bytes: a 300-byte body gives 512
// digits followed by "...".
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes.substr(0, kHexLimit)) {
    out.push_back(kDigits[static_cast<unsigned char>(c) >> 4]);
    out.push_back(kDigits[static_cast<unsigned char>(c) & 15]);
  }
  if (bytes.size() > kHexLimit) out += "...";
  return out;
}

// The kinds are tried in a fixed order and the first that fits wins: an even-length string list
// with the two leading marker bytes, then a length-prefixed UTF-16 text, then a zero-terminated
// 8-bit text, and otherwise hex.
Body Classify(std::string_view body) {
  if (body.starts_with("\xFF\xFE") && body.size() % 2 == 0) {
    return {"strings", DecodeStringList(body)};
  }
  // The 32-bit value read by GetU32 at offset 0 must equal the bytes after it: a 10-byte body
  // needs 6, which leaves three UTF-16 units.
  if (body.size() >= 4 && GetU32(body, 0) == body.size() - 4 && body.size() % 2 == 0) {
    const std::string text = Utf16BytesToUtf8(body.substr(4));
    if (IsPrintableUtf8(text) && text.find("\xEF\xBF\xBD") == std::string::npos) return {"widestring", text};
  }
  // Only the final zero byte is dropped, so a body that is just one zero byte becomes an empty
  // "string".
  if (!body.empty() && body.back() == '\0' && IsPrintableUtf8(body.substr(0, body.size() - 1))) {
    return {"string", std::string(body.substr(0, body.size() - 1))};
  }
  return {"binary", Hex(body)};
}

// The whole listing is built in memory and written once, so nothing is printed if reading a record
// throws; a file without records gives "[]" in JSON.
int Dump(const std::string& path, bool json, CommandIo io) {
  TDataFile file(path, TDataFile::Access::kReadOnly);
  std::string out = json ? "[" : "";
  bool first = true;
  for (const DataFileRecordInfo& record : file.ListRecords()) {
    const Body body = Classify(file.ReadBody(record));
    // The last field is called "hex" for binary bodies and "text" for the others.
    const Fields fields = {{"section", record.header.section},
                           {"key", record.header.key},
                           {"size", std::int64_t{record.header.body_size}},
                           {"kind", body.kind},
                           {body.kind == "binary" ? "hex" : "text", body.value}};
    if (json) {
      out += first ? "\n  " : ",\n  ";
      AppendJsonObject(out, fields);
    } else {
      out += record.header.section + "/" + record.header.key + " (" +
             std::to_string(record.header.body_size) + " bytes, " + body.kind +
             "): " + ValueAsText(body.value) + "\n";
    }
    first = false;
  }
  if (json) out += first ? "]\n" : "\n]\n";
  io.out << out;
  return kExitOk;
}

int RunDatafileDump(const ParsedArguments& args, CommandIo io) {
  // A wrong operand count is a usage error, while a missing file or any exception raised while
  // reading gives status 1 with the path in the message.
  if (args.operands.size() != 1) return UsageError(io, "datafile dump", "give one file");
  const std::string& path = args.operands[0];
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path, ignored)) {
    io.err << "orvalin-cli datafile dump: no such file '" << path << "'\n";
    return kExitFailed;
  }
  try {
    return Dump(path, args.Has("--json"), io);
  } catch (const std::exception& error) {
    io.err << "orvalin-cli datafile dump: " << path << ": " << error.what() << "\n";
    return kExitFailed;
  }
}

ORVALIN_CLI_COMMAND({"datafile dump",
                     "list every record of an options, project or language file",
                     "[--json] FILE",
                     "Prints each record with its section, key, body size and body: as text where it\n"
                     "reads as one of the text kinds, else in hex (the first 256 bytes).",
                     {{"--json", "", "print an array of {section, key, size, kind, text or hex}"}},
                     RunDatafileDump});

}  // namespace

}  // namespace orvalin::cli
