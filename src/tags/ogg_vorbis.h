// TOggVorbis: reads the identification and comment headers of an Ogg Vorbis
// stream (an ID3v2 tag in front is passed over) and the granule position of
// its last page, for the stream facts and artist, album, title and comment in
// UTF-8. One object per thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tags/byte_source.h"

namespace orvalin {

// The nine comment keys the reader keeps, in slot order.
enum class VorbisField {
  kTitle,
  kArtist,
  kAlbum,
  kTrackNumber,
  kDate,
  kGenre,
  kComment,
  kPerformer,
  kDescription
};
inline constexpr std::size_t kVorbisFieldCount = 9;

class TOggVorbis {
 public:
  // The values collected from the stream's first pages and its last page.
  struct FileInfo {
    std::string first_page_header;
    std::string identification;  // the 30-byte identification packet
    std::string second_page_header;
    std::string vendor;
    std::array<std::string, kVorbisFieldCount> fields;
    std::uint64_t file_size = 0;
    std::uint64_t id3v2_size = 0;
    std::int32_t samples = 0;  // low half of the last page's granule position
  };

  void Reset();
  // True when an Vorbis identification header was found at the stream's
  // start; a missing comment header still reads successfully.
  bool Read(const std::string& path);
  bool Read(ByteSource& source);

  bool Valid() const;
  int Channels() const { return channels_; }
  std::uint32_t SampleRate() const { return sample_rate_; }
  std::int32_t NominalBitRate() const { return nominal_bit_rate_; }  // kbit/s
  double Duration() const;                                           // seconds
  double BitRate() const;                                            // kbit/s
  const FileInfo& Info() const { return info_; }

  // UTF-8 texts; "PERFORMER" stands in for a missing artist and
  // "DESCRIPTION" for a missing comment.
  const std::string& Title() const { return title_; }
  const std::string& Artist() const { return artist_; }
  const std::string& Album() const { return album_; }
  const std::string& Comment() const { return comment_; }

 private:
  void ReadComments(ByteSource& source, std::uint64_t page_start);
  void StoreField(std::string_view field);
  void ReadSampleCount(ByteSource& source);

  FileInfo info_;
  int channels_ = 0;
  std::uint32_t sample_rate_ = 0;
  std::int32_t nominal_bit_rate_ = 0;
  std::string title_, artist_, album_, comment_;
};

}  // namespace orvalin
