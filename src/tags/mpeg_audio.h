// TMPEGaudio: reads an MP3 file for tag comparison. It reads the ID3v2 tag at
// the start and the ID3v1 / Lyrics3 tags at the end, then checks that MPEG
// audio really follows: a first frame whose successor sits one frame length
// later, a bit rate of 8 to 448 kbit/s and at least 0.1 s of audio. A file
// without such a frame reports no tags at all. One object per thread.
#pragma once

#include <cstdint>
#include <string>

#include "tags/byte_source.h"
#include "tags/id3v1_tag.h"
#include "tags/id3v2_tag.h"

namespace orvalin {

// Header fields of the first MPEG audio frame.
struct MpegFrame {
  bool found = false;
  std::uint64_t position = 0;  // in the file
  int version = 0;             // 0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1
  int layer = 0;               // 1 Layer III, 2 Layer II, 3 Layer I
  int bit_rate_index = 0;
  int sample_rate_index = 0;
  int padding = 0;
  int channel_mode = 0;  // 3 mono
  int emphasis = 0;

  int BitRate() const;     // kbit/s from the table
  int SampleRate() const;  // Hz
  int Coefficient() const;
  int PaddingSize() const;
  int Length() const;  // bytes, padding included
};

// The "Xing" or "VBRI" header inside the first frame of a variable-rate file.
struct VBRData {
  bool found = false;
  std::string kind;
  std::uint32_t frames = 0;
  std::uint32_t bytes = 0;
  std::uint8_t scale = 0;
};

class TMPEGaudio {
 public:
  void Reset();
  // False when the file cannot be opened or a read fails. A file without MPEG
  // audio reads successfully but is not Valid() and keeps no tags.
  bool Read(const std::string& path);
  bool Read(ByteSource& source);

  bool Valid() const;
  double Duration() const;  // seconds
  double BitRate() const;   // kbit/s
  std::uint64_t FileSize() const { return file_size_; }
  const MpegFrame& FirstFrame() const { return frame_; }
  const VBRData& Vbr() const { return vbr_; }
  const TID3v1& ID3v1() const { return id3v1_; }
  const TID3v2& ID3v2() const { return id3v2_; }

 private:
  void FindVbrHeader(const std::string& block, std::size_t frame_offset);

  std::uint64_t file_size_ = 0;
  std::int64_t audio_end_ = 0;
  MpegFrame frame_;
  VBRData vbr_;
  TID3v1 id3v1_;
  TID3v2 id3v2_;
};

}  // namespace orvalin
