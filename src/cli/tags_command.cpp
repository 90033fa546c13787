// orvalin-cli tags [--json] FILE...: the sixteen media tag strings of each file,
// read from every source its extension names, as the named-files list does.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "command_registry.h"
#include "json_writer.h"
#include "tags/media_tags.h"

namespace orvalin::cli {
namespace {

constexpr const char* kUsage = "Usage: orvalin-cli tags [--json] FILE...\n";

void PrintHelp(std::ostream& out) {
  out << kUsage
      << "\nReads the media tags of each FILE from every source its extension names (.mp3: ID3v1 with\n"
         "Lyrics3 and ID3v2, only when the file holds MPEG audio; .wma; .ogg) and prints the sixteen\n"
         "strings, artist, album, title and comment of each source, one labelled line each.\n"
         "Sources that are absent or not valid audio print empty strings.\n"
         "\nOptions:\n"
         "  --json  print an array of {\"path\": ..., \"tags\": [16 strings]} instead\n";
}

void PrintText(const std::string& path, const MediaTags& tags, std::ostream& out) {
  out << path << "\n";
  for (std::size_t i = 0; i < kMediaTagCount; ++i) {
    const std::string_view label = MediaTagLabel(i);
    out << "  " << label << ":" << std::string(14 - label.size(), ' ') << tags[i] << "\n";
  }
}

void PrintJson(const std::string& path, const MediaTags& tags, bool first, std::ostream& out) {
  out << (first ? "\n" : ",\n") << "  {\"path\": " << JsonString(path) << ", \"tags\": [";
  for (std::size_t i = 0; i < kMediaTagCount; ++i) out << (i == 0 ? "" : ", ") << JsonString(tags[i]);
  out << "]}";
}

int RunTags(const std::vector<std::string>& args, CommandIo io) {
  bool json = false;
  bool options_done = false;
  std::vector<std::string> paths;
  for (const std::string& arg : args) {
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg == "--json") {
      json = true;
    } else if (!options_done && (arg == "--help" || arg == "-h")) {
      PrintHelp(io.out);
      return kExitOk;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      io.err << "orvalin-cli tags: unknown option '" << arg << "'\n" << kUsage;
      return kExitUsage;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty()) {
    io.err << "orvalin-cli tags: no file given\n" << kUsage;
    return kExitUsage;
  }

  if (json) io.out << "[";
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(paths[i], error)) {
      io.err << "orvalin-cli tags: cannot read '" << paths[i] << "'\n";
    }
    const MediaTags tags = ReadAllMediaTags(paths[i]);
    if (json) {
      PrintJson(paths[i], tags, i == 0, io.out);
    } else {
      if (i > 0) io.out << "\n";
      PrintText(paths[i], tags, io.out);
    }
  }
  if (json) io.out << "\n]\n";
  return kExitOk;
}

}  // namespace

ORVALIN_CLI_COMMAND("tags", "print the media tags of MP3, WMA and Ogg Vorbis files", RunTags);

}  // namespace orvalin::cli
