// The sixteen media tag strings of a file (artist, album, title and comment of
// MP3 ID3v1, MP3 ID3v2, WMA and Ogg Vorbis, in that order) and the dispatch by
// file extension that fills them.
//
// Every string is UTF-8. ReadMediaTags never throws and never reports an error:
// a file that cannot be opened or holds damaged data leaves its strings as they
// were. It keeps no state, so any number of threads may call it at once.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace orvalin {

inline constexpr std::size_t kMediaTagCount = 16;

enum class TagSource { kId3v1 = 0, kId3v2 = 1, kWma = 2, kOgg = 3 };
enum class TagField { kArtist = 0, kAlbum = 1, kTitle = 2, kComment = 3 };

// Position of a source's field among the sixteen strings.
constexpr std::size_t MediaTagIndex(TagSource source, TagField field) {
  return static_cast<std::size_t>(source) * 4 + static_cast<std::size_t>(field);
}

struct MediaTags {
  std::array<std::string, kMediaTagCount> strings;

  std::string& operator[](std::size_t index) { return strings[index]; }
  const std::string& operator[](std::size_t index) const { return strings[index]; }
  std::string& at(TagSource source, TagField field) { return strings[MediaTagIndex(source, field)]; }
  const std::string& at(TagSource source, TagField field) const {
    return strings[MediaTagIndex(source, field)];
  }

  void Clear();
  bool operator==(const MediaTags&) const = default;
};

// The column header of string `index`: "Artist MP3v1" ... "Comment OGG".
std::string_view MediaTagLabel(std::size_t index);

// The tag sources a read may touch. MP3 covers both ID3v1 and ID3v2.
struct WantedTagSources {
  bool mp3 = false;
  bool wma = false;
  bool ogg = false;

  static constexpr WantedTagSources All() { return {true, true, true}; }
  bool operator==(const WantedTagSources&) const = default;
};

// The sources a search must read for its sixteen tag choices (in MediaTags
// order): MP3 when any of the eight ID3 choices is on, WMA and Ogg likewise.
WantedTagSources WantedSourcesForChoices(const std::array<bool, kMediaTagCount>& choices);

// Reads the sources that both `wanted` and the file's extension (".MP3",
// ".WMA", ".OGG", any case) name, and stores the strings of every source found
// in a valid file. Strings of sources not read, absent or invalid keep their
// previous values. Once `stop` reads true the reading ends at its next read
// and the file counts as unread.
void ReadMediaTags(const std::string& path, WantedTagSources wanted, MediaTags& tags,
                   const std::atomic<bool>* stop = nullptr);

// The single-file path: all sixteen strings start empty and every source that
// the extension names is read.
MediaTags ReadAllMediaTags(const std::string& path);

}  // namespace orvalin
