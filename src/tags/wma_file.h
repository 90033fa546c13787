// TWMAfile: reads the header objects of an ASF (Windows Media Audio) file:
// stream facts for the validity check and artist, album, title and comment
// from the Content Description and Extended Content Description objects; of
// two sources of a value, the later one in the header wins. One object per
// thread.
#pragma once

#include <cstdint>
#include <string>

#include "tags/byte_source.h"

namespace orvalin {

class TWMAfile {
 public:
  // The values collected while walking the header.
  struct FileData {
    std::uint64_t file_size = 0;
    std::uint32_t max_bit_rate = 0;
    std::uint16_t channels = 0;
    std::uint32_t sample_rate = 0;
    std::uint32_t average_bytes_per_second = 0;
    std::uint64_t play_duration = 0;  // 100 ns units, the preroll included
    std::uint64_t preroll = 0;        // milliseconds
    std::u16string title, artist, album, comment;
  };

  void Reset();
  // False when the header breaks off before its end or a read fails. A file
  // that is no ASF file reads successfully and is not valid.
  bool Read(const std::string& path);
  bool Read(ByteSource& source);

  bool Valid() const { return valid_; }
  double Duration() const;  // seconds, without the preroll; 0 when not valid
  double BitRate() const;   // kbit/s from the stream's average bytes per second
  const FileData& Data() const { return data_; }
  // UTF-8, trimmed; empty unless the file is valid.
  const std::string& Title() const { return title_; }
  const std::string& Artist() const { return artist_; }
  const std::string& Album() const { return album_; }
  const std::string& Comment() const { return comment_; }

 private:
  bool ReadHeader(ByteSource& source);

  FileData data_;
  bool valid_ = false;
  std::string title_, artist_, album_, comment_;
};

}  // namespace orvalin
