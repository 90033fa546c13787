/*
 * Checks TMPEGaudio, which finds the first MPEG audio frame in a byte source and takes the bit
 * rate and duration from that frame or from a Xing or VBRI header. It keeps the file's ID3v1 and
 * ID3v2 tags only when audio is found. Inputs are built with the tag_fixtures builders and read
 * from memory through MemoryByteSource. Read reports whether the bytes could be read, and Valid
 * gives the verdict on the audio. MpegFrame is also tested on its own for its frame length
 * arithmetic.
 */
#include "tags/mpeg_audio.h"

#include <gtest/gtest.h>

#include "tag_fixtures.h"

namespace orvalin {
namespace {

using testing::CbrAudio;
using testing::Id3v1Tag;
using testing::Id3v2Frame;
using testing::Id3v2Tag;
using testing::TextData;

// Read is expected to succeed for every input here, even those without an audio frame, so the
// tests look at FirstFrame and Valid for the outcome.
TMPEGaudio ReadBytes(const std::string& bytes) {
  MemoryByteSource source(bytes);
  TMPEGaudio mpeg;
  EXPECT_TRUE(mpeg.Read(source));
  return mpeg;
}

TEST(MpegAudio, ConstantBitRateDurationDecidesValidity) {
  // At 128 kbit/s, that is 16000 bytes per second, 2000 bytes last 2000 / 16000 = 0.125 s and
  // pass. 1000 bytes last 0.0625 s and fail, so the minimum duration lies between the two.
  const TMPEGaudio valid = ReadBytes(CbrAudio(2000));
  ASSERT_TRUE(valid.FirstFrame().found);
  EXPECT_EQ(valid.BitRate(), 128);
  EXPECT_DOUBLE_EQ(valid.Duration(), 0.125);
  EXPECT_TRUE(valid.Valid());

  const TMPEGaudio too_short = ReadBytes(CbrAudio(1000));
  EXPECT_DOUBLE_EQ(too_short.Duration(), 0.0625);
  EXPECT_FALSE(too_short.Valid());
}

TEST(MpegAudio, AudioEndsBeforeTheEndTags) {
  const std::string tag = Id3v1Tag({"T", "A", "B", "", ""});
  const std::string id3v2 = Id3v2Tag(3, Id3v2Frame(3, "TIT2", TextData("T")));
  const TMPEGaudio mpeg = ReadBytes(id3v2 + CbrAudio(2000) + tag);
  // The first frame starts right after the 22-byte ID3v2 tag, and the duration is still that of
  // the 2000 audio bytes, so neither tag is counted as audio.
  EXPECT_EQ(mpeg.FirstFrame().position, id3v2.size());
  EXPECT_DOUBLE_EQ(mpeg.Duration(), 0.125);
  EXPECT_TRUE(mpeg.ID3v1().Exists());
  EXPECT_TRUE(mpeg.ID3v2().Exists());
}

TEST(MpegAudio, HeaderWithoutSuccessorIsPassedOver) {
  // A lone header at 0: 417 bytes later there is none, so the search moves on
  // byte by byte to the real stream at 100.
  const std::string bytes = std::string(testing::kCbrHeader) + std::string(96, '\0') + CbrAudio(4000);
  EXPECT_EQ(ReadBytes(bytes).FirstFrame().position, 100u);
}

TEST(MpegAudio, FirstFrameFoundInALaterBlock) {
  // 5000 leading zero bytes push the first frame beyond the first block the search reads.
  const TMPEGaudio mpeg = ReadBytes(std::string(5000, '\0') + CbrAudio(4000));
  EXPECT_EQ(mpeg.FirstFrame().position, 5000u);
  EXPECT_TRUE(mpeg.Valid());
}

TEST(MpegAudio, FileWithoutAudioKeepsNoTags) {
  const std::string bytes = Id3v2Tag(3, Id3v2Frame(3, "TIT2", TextData("Title"))) + std::string(10000, 'x') +
                            Id3v1Tag({"T", "A", "B", "", ""});
  const TMPEGaudio mpeg = ReadBytes(bytes);
  // Without any frame the tags are dropped too, even though both are well-formed.
  EXPECT_FALSE(mpeg.FirstFrame().found);
  EXPECT_FALSE(mpeg.Valid());
  EXPECT_FALSE(mpeg.ID3v1().Exists());
  EXPECT_FALSE(mpeg.ID3v2().Exists());
}

TEST(MpegAudio, VbrHeadersGiveBitRateAndDuration) {
  struct Case {
    std::string kind;
    std::size_t offset;
  };
  // Offset 36 lies past the 4-byte header and the 32 bytes of side information of this MPEG-1
  // stereo frame. Xing stores a flags word (15 announces the counts), then frames, then bytes.
  // VBRI stores version, delay and quality words, then bytes before frames.
  for (const Case& c : {Case{"Xing", 36}, Case{"VBRI", 36}}) {
    std::string audio = CbrAudio(4000);
    std::string mark = c.kind;
    if (c.kind == "Xing") {
      mark += testing::BigEndian(15, 4) + testing::BigEndian(1000, 4) + testing::BigEndian(417000, 4);
    } else {
      mark += testing::BigEndian(1, 2) + testing::BigEndian(0, 2) + std::string(1, '\0') + '\x4B' +
              testing::BigEndian(417000, 4) + testing::BigEndian(1000, 4);
    }
    audio.replace(c.offset, mark.size(), mark);
    const TMPEGaudio mpeg = ReadBytes(audio);
    ASSERT_TRUE(mpeg.Vbr().found) << c.kind;
    EXPECT_EQ(mpeg.Vbr().kind, c.kind);
    EXPECT_EQ(mpeg.Vbr().frames, 1000u);
    EXPECT_EQ(mpeg.Vbr().bytes, 417000u);
    // 417000 bytes over 1000 frames give 417 bytes a frame, and 417 × 8 × 44100 / 1152 ≈ 127706
    // bit/s, which comes out as 128 kbit/s.
    EXPECT_EQ(mpeg.BitRate(), 128);  // 417 bytes per frame at 44100 Hz
    // 1000 frames of 1152 samples at 44100 Hz last about 26.1 s.
    EXPECT_DOUBLE_EQ(mpeg.Duration(), 1000.0 * 1152 / 44100);
    EXPECT_TRUE(mpeg.Valid());
  }
}

TEST(MpegAudio, VbrHeaderWithAbsurdRateIsNotValid) {
  std::string audio = CbrAudio(4000);
  // A single frame said to hold 0xFFFFFFFF bytes gives a rate far above 448 kbit/s, and with such
  // a header the file is not valid.
  const std::string mark =
      "Xing" + testing::BigEndian(15, 4) + testing::BigEndian(1, 4) + testing::BigEndian(0xFFFFFFFF, 4);
  audio.replace(36, mark.size(), mark);
  const TMPEGaudio mpeg = ReadBytes(audio);
  EXPECT_GT(mpeg.BitRate(), 448);
  EXPECT_FALSE(mpeg.Valid());
}

TEST(MpegAudio, FrameLengthsFollowVersionLayerAndPadding) {
  struct Case {
    int version, layer, bit_rate_index, sample_rate_index, padding, length;
  };
  for (const Case& c : {Case{3, 1, 9, 0, 0, 417}, Case{3, 1, 9, 0, 1, 418}, Case{3, 3, 14, 2, 1, 676},
                        Case{3, 2, 14, 2, 0, 1728}, Case{2, 1, 8, 0, 1, 209}, Case{0, 2, 14, 2, 0, 2880}}) {
    MpegFrame frame;
    frame.version = c.version;
    frame.layer = c.layer;
    frame.bit_rate_index = c.bit_rate_index;
    frame.sample_rate_index = c.sample_rate_index;
    frame.padding = c.padding;
    EXPECT_EQ(frame.Length(), c.length) << c.version << "/" << c.layer << "/" << c.bit_rate_index;
  }
}

TEST(MpegAudio, InvalidHeaderFieldsAreRejected) {
  // Each variant breaks one rule of the frame header.
  for (const char* header : {"\xFF\xEB\x90\x00", "\xFF\xF9\x90\x00", "\xFF\xFB\x00\x00", "\xFF\xFB\xF0\x00",
                             "\xFF\xFB\x9C\x00", "\xFF\xFB\x90\x02", "\xFF\xDB\x90\x00"}) {
    std::string audio;
    // Each bad header is laid out ten times at 417-byte spacing, the chain a good header would
    // need, so only the broken field can account for no frame being found.
    for (int i = 0; i < 10; ++i) audio += testing::Padded(std::string_view(header, 4), 417);
    EXPECT_FALSE(ReadBytes(audio).FirstFrame().found) << int(static_cast<unsigned char>(header[1]));
  }
}

TEST(MpegAudio, MissingFileFails) {
  TMPEGaudio mpeg;
  // Reading by path fails outright when the file is missing, unlike the in-memory reads above.
  EXPECT_FALSE(mpeg.Read("/nonexistent/file.mp3"));
  EXPECT_FALSE(mpeg.Valid());
}

}  // namespace
}  // namespace orvalin
