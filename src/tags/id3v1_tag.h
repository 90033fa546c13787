// TID3v1: the ID3v1 / ID3v1.1 tag in the last 128 bytes of an MP3 file, and the
// Lyrics3 version 2 block in front of it whose "EAR", "EAL", "ETT" and "INF"
// fields replace artist, album, title and comment. Texts are UTF-8 (the tag's
// bytes read as Windows-1252). Used by TMPEGaudio; one object per thread.
#pragma once

#include <cstdint>
#include <string>

#include "tags/byte_source.h"

namespace orvalin {

class TID3v1 {
 public:
  void Reset();
  // False when the file cannot be opened or a read fails; a file without a tag
  // reads successfully with Exists() false.
  bool Read(const std::string& path);
  bool Read(ByteSource& source);

  bool Exists() const { return exists_; }
  int Version() const { return version_; }  // 1 for ID3v1, 2 for ID3v1.1
  const std::string& Title() const { return title_; }
  const std::string& Artist() const { return artist_; }
  const std::string& Album() const { return album_; }
  const std::string& Comment() const { return comment_; }
  int TrackNumber() const { return track_; }
  bool Lyrics3Present() const { return lyrics3_present_; }
  std::int32_t Lyrics3Size() const { return lyrics3_size_; }
  // Bytes the tags take at the end of the file (Lyrics3 block and ID3v1).
  std::int64_t TotalEndSize() const;

 private:
  void ReadLyrics3(ByteSource& source, std::uint64_t lyrics3_start);

  bool exists_ = false;
  int version_ = 0;
  std::string title_, artist_, album_, comment_;
  int track_ = 0;
  bool lyrics3_present_ = false;
  std::int32_t lyrics3_size_ = 0;
};

}  // namespace orvalin
