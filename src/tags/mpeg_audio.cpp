/*
 * Locates the first MPEG audio frame after an ID3v2 tag by scanning fixed-size blocks. A frame
 * header is accepted only when a second valid header lies exactly one computed frame length later.
 * Read first lets the ID3v2 and ID3v1 readers consume the source, then starts the scan at the
 * ID3v2 tag's size. Once a frame is found, FindVbrHeader looks for an Xing or VBRI mark inside it.
 * BitRate, Duration and Valid take their figures from those VBR counts when they are present and
 * from the frame header otherwise. A failed read, or a file with no such frame pair, leaves the
 * object in its reset state.
 */
#include "tags/mpeg_audio.h"

#include <array>
#include <cmath>
#include <optional>

namespace orvalin {
namespace {

// Blocks are read this size; a frame is looked for at their first half only,
// so that the following frame header lies in the same block.
constexpr std::size_t kBlockSize = 3458;
// Half of kBlockSize: the last offset tried as a frame start in each block.
constexpr std::size_t kLastCandidate = 1729;
// The VBR header fields read lie this far beyond their mark at most.
constexpr std::size_t kVbrReach = 36 + 124;

// These are the values of MpegFrame's version, layer and channel_mode fields as DecodeHeader
// extracts them.
constexpr int kMpeg1 = 3;
constexpr int kLayer2 = 2;
constexpr int kLayer1 = 3;
constexpr int kMono = 3;

// kbit/s by [MPEG-1 ? 0 : 1][layer: 1 III, 2 II, 3 I][index].
constexpr int kBitRates[2][4][16] = {
    {
        {},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    },
    {
        {},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    },
};

constexpr int kSampleRates[4][3] = {
    {11025, 12000, 8000},  // MPEG-2.5
    {0, 0, 0},
    {22050, 24000, 16000},  // MPEG-2
    {44100, 48000, 32000},  // MPEG-1
};

unsigned char At(const std::string& block, std::size_t index) {
  return static_cast<unsigned char>(block[index]);
}

std::optional<MpegFrame> DecodeHeader(const std::string& block, std::size_t offset) {
  const unsigned char b0 = At(block, offset), b1 = At(block, offset + 1);
  const unsigned char b2 = At(block, offset + 2), b3 = At(block, offset + 3);
  // The bit-rate index must be 1 to 14 (b2 from 0x10 to 0xEF), so the zero entries at both ends of
  // each kBitRates row are never used. Version 1 and sample-rate index 3 are refused, which keeps
  // SampleRate() nonzero for the division in Length().
  if (b0 != 0xFF || b1 < 0xE0 || ((b1 >> 3) & 3) == 1 || ((b1 >> 1) & 3) == 0 || b2 < 0x10 || b2 > 0xEF ||
      ((b2 >> 2) & 3) == 3 || (b3 & 3) == 2) {
    return std::nullopt;
  }
  MpegFrame frame;
  frame.version = (b1 >> 3) & 3;
  frame.layer = (b1 >> 1) & 3;
  frame.bit_rate_index = b2 >> 4;
  frame.sample_rate_index = (b2 >> 2) & 3;
  frame.padding = (b2 >> 1) & 1;
  frame.channel_mode = b3 >> 6;
  frame.emphasis = b3 & 3;
  return frame;
}

std::uint32_t BigEndian32(const std::string& block, std::size_t offset) {
  return std::uint32_t{At(block, offset)} << 24 | std::uint32_t{At(block, offset + 1)} << 16 |
         std::uint32_t{At(block, offset + 2)} << 8 | At(block, offset + 3);
}

}  // namespace

int MpegFrame::BitRate() const { return kBitRates[version == kMpeg1 ? 0 : 1][layer][bit_rate_index]; }

int MpegFrame::SampleRate() const { return kSampleRates[version][sample_rate_index]; }

int MpegFrame::Coefficient() const {
  if (version == kMpeg1) return layer == kLayer1 ? 48 : 144;
  return layer == kLayer1 ? 24 : layer == kLayer2 ? 144 : 72;
}

int MpegFrame::PaddingSize() const { return padding ? (layer == kLayer1 ? 4 : 1) : 0; }

int MpegFrame::Length() const {
  // Example: MPEG-1 Layer III at 128 kbit/s and 44100 Hz gives 144 * 128 * 1000 / 44100 = 417
  // after truncation, or 418 with padding.
  return static_cast<int>(std::int64_t{Coefficient()} * BitRate() * 1000 / SampleRate()) + PaddingSize();
}

// Assigning a default-constructed object clears the tags, the frame and the VBR data together.
void TMPEGaudio::Reset() { *this = TMPEGaudio(); }

bool TMPEGaudio::Read(const std::string& path) {
  Reset();
  const auto source = FileByteSource::Open(path);
  return source != nullptr && Read(*source);
}

bool TMPEGaudio::Read(ByteSource& source) {
  Reset();
  // Both tag readers run before the scan, because the scan starts at the ID3v2 size and audio_end_
  // is derived from the ID3v1 reader.
  if (id3v2_.Read(source) && id3v1_.Read(source)) {
    file_size_ = source.Size();
    std::uint64_t position = static_cast<std::uint64_t>(id3v2_.Size());
    for (;;) {
      std::string block = source.ReadString(position, kBlockSize);
      const std::size_t delivered = block.size();
      // The padding lets DecodeHeader and FindVbrHeader index beyond the delivered bytes: the
      // furthest candidate plus the VBR field reach still falls inside the resized block.
      block.resize(kBlockSize + kVbrReach, '\0');  // reads past the data see zeros
      for (std::size_t candidate = 0; candidate <= kLastCandidate && candidate + 4 <= delivered;
           ++candidate) {
        const std::optional<MpegFrame> frame = DecodeHeader(block, candidate);
        if (!frame) continue;
        const std::size_t next = candidate + static_cast<std::size_t>(frame->Length());
        // The successor must start inside the block and have its four bytes actually delivered;
        // otherwise this candidate is skipped rather than accepted on the strength of a single
        // header.
        if (next > kBlockSize - 1 || next + 4 > delivered || !DecodeHeader(block, next)) continue;
        frame_ = *frame;
        frame_.found = true;
        frame_.position = position + candidate;
        // audio_end_ is used only by the constant-rate branch of Duration.
        audio_end_ = static_cast<std::int64_t>(file_size_) - id3v1_.TotalEndSize();
        FindVbrHeader(block, candidate);
        break;
      }
      // A short block means the source ended, so the scan stops; otherwise the next block begins
      // where this block's delivered bytes end.
      if (frame_.found || delivered < kBlockSize) break;
      position += delivered;
    }
  }
  if (source.Failed()) {
    Reset();
    return false;
  }
  // Resetting also clears both tag readers, so a caller that checks Exists() sees no tags.
  if (!frame_.found) Reset();  // no audio, so none of the file's tags count
  return true;
}

void TMPEGaudio::FindVbrHeader(const std::string& block, std::size_t frame_offset) {
  const bool mono = frame_.channel_mode == kMono;
  // The mark's distance from the frame start depends on version and channel mode; for example, an
  // MPEG-1 stereo frame at candidate 0 puts it at offset 36.
  const std::size_t offset = frame_offset + (frame_.version == kMpeg1 ? (mono ? 21 : 36) : (mono ? 13 : 21));
  const std::string_view mark = std::string_view(block).substr(offset, 4);
  if (mark == "Xing") {
    vbr_.frames = BigEndian32(block, offset + 8);
    vbr_.bytes = BigEndian32(block, offset + 12);
    vbr_.scale = At(block, offset + 119);
  } else if (mark == "VBRI") {
    vbr_.scale = At(block, offset + 9);
    vbr_.bytes = BigEndian32(block, offset + 10);
    vbr_.frames = BigEndian32(block, offset + 14);
  } else {
    return;
  }
  vbr_.found = true;
  vbr_.kind = std::string(mark);
}

double TMPEGaudio::BitRate() const {
  if (!frame_.found) return 0;
  // Example: 1000 frames and 418000 bytes with no padding give (418 - 0) * 44100 / 144 / 1000 =
  // 128.01, which rounds to 128.
  if (vbr_.found && vbr_.frames >= 1) {
    // nearbyint rounds halves to even in the default rounding mode.
    return std::nearbyint((static_cast<double>(vbr_.bytes) / vbr_.frames - frame_.PaddingSize()) *
                          frame_.SampleRate() / frame_.Coefficient() / 1000);
  }
  return frame_.BitRate();
}

double TMPEGaudio::Duration() const {
  if (!frame_.found) return 0;
  if (vbr_.found && vbr_.frames >= 1) {
    // Example: 1000 MPEG-1 Layer III frames give 1000 * 144 * 8 / 44100 = 26.1 s.
    return static_cast<double>(vbr_.frames) * frame_.Coefficient() * 8 / frame_.SampleRate();
  }
  // The constant-rate estimate takes the audio bytes from the first frame to audio_end_, converts
  // them to bits and divides by bits per second.
  return static_cast<double>(audio_end_ - static_cast<std::int64_t>(frame_.position)) * 8 /
         (BitRate() * 1000);
}

bool TMPEGaudio::Valid() const {
  const double bit_rate = BitRate();
  // BitRate() returns 0 when no frame was found, so such a file also fails the 8 kbit/s floor.
  return frame_.found && bit_rate >= 8 && bit_rate <= 448 && Duration() >= 0.1;
}

}  // namespace orvalin
