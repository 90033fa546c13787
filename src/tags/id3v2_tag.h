// TID3v2: the ID3v2 tag (versions 2.2, 2.3 and 2.4) at the start of an MP3
// file. It keeps the texts of seventeen frames and builds artist, album, title
// and comment from them, in UTF-8. Used by TMPEGaudio; one object per thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tags/byte_source.h"

namespace orvalin {

inline constexpr std::size_t kId3v2FrameCount = 17;
inline constexpr std::size_t kId3v2FrameTextSize = 500;

// Frame slots, in the order of the frame identifier table.
enum class Id3v2Frame {
  kTitle,
  kArtist,
  kAlbum,
  kTrack,
  kYear,
  kGenre,
  kComment,
  kComposer,
  kEncoder,
  kCopyright,
  kLanguage,
  kLink,
  kRecordingTime,
  kOriginalArtist,
  kContentGroup,
  kOriginalAlbum,
  kSize,
};

class TID3v2 {
 public:
  // The reader's working record: the tag header as read and, per frame of the
  // table, the first 500 bytes of its data (zero-padded; empty when not seen).
  struct TagInfo {
    std::array<std::uint8_t, 10> header{};
    std::uint64_t file_size = 0;
    std::array<std::string, kId3v2FrameCount> frames;
  };

  void Reset();
  // False when the file cannot be opened or holds fewer than 10 bytes; a file
  // without a tag reads successfully with Exists() false.
  bool Read(const std::string& path);
  bool Read(ByteSource& source);

  bool Exists() const { return exists_; }
  int Version() const { return version_; }
  // Bytes the tag takes at the start of the file, header and footer included;
  // 0 when absent or claiming more than the file holds.
  std::int64_t Size() const { return size_; }
  const std::string& Title() const { return title_; }
  const std::string& Artist() const { return artist_; }
  const std::string& Album() const { return album_; }
  const std::string& Comment() const { return comment_; }
  const TagInfo& Info() const { return info_; }

 private:
  // Scans the frames from the tag header's end up to `limit`.
  void ReadFrames(ByteSource& source, std::uint64_t limit);

  bool exists_ = false;
  int version_ = 0;
  std::int64_t size_ = 0;
  std::string title_, artist_, album_, comment_;
  TagInfo info_;
};

// The size of an ID3v2 tag from its 10-byte header ("ID3", version, revision,
// flags, size), header and footer included; 0 for anything else. Shared with
// readers of other formats that tolerate an ID3v2 tag in front.
std::int64_t Id3v2TagSize(const std::string& header);

}  // namespace orvalin
