// orvalin-cli tags [--json] FILE...: the sixteen media tag strings of each file,
// read from every source its extension names, as the named-files list does.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "command_registry.h"
#include "json_writer.h"
#include "shell_quoted.h"
#include "tags/media_tags.h"

namespace orvalin::cli {
namespace {

void PrintText(const std::string& path, const MediaTags& tags, std::ostream& out) {
  out << ShellQuotedName(path) << "\n";
  for (std::size_t i = 0; i < kMediaTagCount; ++i) {
    const std::string_view label = MediaTagLabel(i);
    // Labels are padded to a 14-column field, so a 6-character label gets 8 blanks and the values
    // line up.
    out << "  " << label << ":" << std::string(14 - label.size(), ' ') << tags[i] << "\n";
  }
}

void PrintJson(const std::string& path, const MediaTags& tags, bool first, std::ostream& out) {
  // Each object is preceded by a newline, and after the first also by a comma, so the array needs
  // no trailing separator.
  out << (first ? "\n" : ",\n") << "  {\"path\": " << JsonString(path) << ", \"tags\": [";
  for (std::size_t i = 0; i < kMediaTagCount; ++i) out << (i == 0 ? "" : ", ") << JsonString(tags[i]);
  out << "]}";
}

int RunTags(const ParsedArguments& args, CommandIo io) {
  const bool json = args.Has("--json");
  const std::vector<std::string>& paths = args.operands;
  if (paths.empty()) return UsageError(io, "tags", "no file given");

  if (json) io.out << "[";
  bool failed = false, first = true;
  for (const std::string& path : paths) {
    // Tag readers treat a file they cannot open as one without tags; say why instead.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    // The descriptor is only a probe. errno from open or fstat, or EISDIR for a folder, picks the
    // message, and the descriptor is closed before the tags are read by path.
    const int error = fd < 0 ? errno : fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
    if (fd >= 0) close(fd);
    if (error != 0) {
      io.err << "orvalin-cli tags: " << ShellQuotedName(path) << ": " << std::strerror(error) << "\n";
      failed = true;
      // A failing file is reported on stderr and skipped; the rest are still read, and the exit
      // status becomes kExitFailed.
      continue;
    }
    const MediaTags tags = ReadAllMediaTags(path);
    if (json) {
      PrintJson(path, tags, first, io.out);
    } else {
      // first turns false only after a file is printed, so blank lines separate printed files and
      // never lead the output.
      if (!first) io.out << "\n";
      PrintText(path, tags, io.out);
    }
    first = false;
  }
  // With nothing printed, the array closes as "[]".
  if (json) io.out << (first ? "]\n" : "\n]\n");
  return failed ? kExitFailed : kExitOk;
}

}  // namespace

ORVALIN_CLI_COMMAND({"tags",
                     "print the media tags of MP3, WMA and Ogg Vorbis files",
                     "[--json] FILE...",
                     "Reads the media tags of each FILE from every source its extension names (.mp3:\n"
                     "ID3v1 with Lyrics3 and ID3v2, only when the file holds MPEG audio; .wma; .ogg) and\n"
                     "prints the sixteen strings, artist, album, title and comment of each source, one\n"
                     "labelled line each. Sources that are absent or not valid audio print empty strings.",
                     {{"--json", "", "print an array of {\"path\": ..., \"tags\": [16 strings]} instead"}},
                     RunTags});

}  // namespace orvalin::cli
