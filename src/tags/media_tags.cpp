/*
 * Maps a file's extension to one of three tag readers and copies the artist, album, title and
 * comment each reports into the sixteen-string MediaTags record, at the positions MediaTagIndex
 * gives. The extension and the wanted flags together pick at most one reader, so an unwanted or
 * unknown extension returns before the file is opened. A source's strings are written only when
 * its reader reads the file and judges it valid, so otherwise the caller's previous values stand.
 */
#include "tags/media_tags.h"

#include <algorithm>
#include <memory>

#include "tags/byte_source.h"
#include "tags/mpeg_audio.h"
#include "tags/ogg_vorbis.h"
#include "tags/wma_file.h"
#include "text/ascii_case.h"

namespace orvalin {
namespace {

// The order follows MediaTagIndex: four fields per source, with the sources in kId3v1, kId3v2,
// kWma, kOgg order.
constexpr std::array<std::string_view, kMediaTagCount> kLabels = {
    "Artist MP3v1", "Album MP3v1", "Title MP3v1", "Comment MP3v1",  //
    "Artist MP3v2", "Album MP3v2", "Title MP3v2", "Comment MP3v2",  //
    "Artist WMA",   "Album WMA",   "Title WMA",   "Comment WMA",    //
    "Artist OGG",   "Album OGG",   "Title OGG",   "Comment OGG",
};

bool AnyOf(const std::array<bool, kMediaTagCount>& choices, std::size_t first, std::size_t count) {
  return std::any_of(choices.begin() + first, choices.begin() + first + count, [](bool on) { return on; });
}

// The extension, dot included, in upper case; empty when the file name has none.
std::string UpperExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a directory name, so "/a.b/track" has no extension,
  // while "song.mp3" yields ".MP3".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return AsciiUpper(std::string_view(path).substr(dot));
}

template <typename Reader>
void Store(const Reader& reader, TagSource source, MediaTags& tags) {
  tags.at(source, TagField::kArtist) = reader.Artist();
  tags.at(source, TagField::kAlbum) = reader.Album();
  tags.at(source, TagField::kTitle) = reader.Title();
  tags.at(source, TagField::kComment) = reader.Comment();
}

}  // namespace

void MediaTags::Clear() {
  for (std::string& value : strings) value.clear();
}

std::string_view MediaTagLabel(std::size_t index) { return index < kLabels.size() ? kLabels[index] : ""; }

WantedTagSources WantedSourcesForChoices(const std::array<bool, kMediaTagCount>& choices) {
  // Indices 0 to 7 cover both ID3 sources, 8 to 11 WMA and 12 to 15 Ogg, following the TagSource
  // order.
  return {AnyOf(choices, 0, 8), AnyOf(choices, 8, 4), AnyOf(choices, 12, 4)};
}

void ReadMediaTags(const std::string& path, WantedTagSources wanted, MediaTags& tags,
                   const std::atomic<bool>* stop) {
  const std::string extension = UpperExtension(path);
  const bool mp3 = extension == ".MP3" && wanted.mp3;
  const bool ogg_file = extension == ".OGG" && wanted.ogg;
  const bool wma_file = extension == ".WMA" && wanted.wma;
  if (!mp3 && !ogg_file && !wma_file) return;
  const std::unique_ptr<FileByteSource> source = FileByteSource::Open(path, stop);
  if (!source) return;
  if (mp3) {
    TMPEGaudio mpeg;
    if (mpeg.Read(*source) && mpeg.Valid()) {
      // A TMPEGaudio that found no audio frame resets itself, so Exists() is false for both tags
      // and nothing is stored.
      if (mpeg.ID3v1().Exists()) Store(mpeg.ID3v1(), TagSource::kId3v1, tags);
      if (mpeg.ID3v2().Exists()) Store(mpeg.ID3v2(), TagSource::kId3v2, tags);
    }
  } else if (ogg_file) {
    TOggVorbis ogg;
    if (ogg.Read(*source) && ogg.Valid()) Store(ogg, TagSource::kOgg, tags);
  } else {
    TWMAfile wma;
    if (wma.Read(*source) && wma.Valid()) Store(wma, TagSource::kWma, tags);
  }
}

MediaTags ReadAllMediaTags(const std::string& path) {
  MediaTags tags;
  // A fresh MediaTags holds empty strings, so sources that are not found stay empty.
  ReadMediaTags(path, WantedTagSources::All(), tags);
  return tags;
}

}  // namespace orvalin
