// Files made by real encoders and taggers (fixtures/make_fixtures.sh), so the
// readers are held against bytes that nobody here wrote.
#include <gtest/gtest.h>

#include <filesystem>

#include "tags/media_tags.h"
#include "tags/mpeg_audio.h"
#include "tags/ogg_vorbis.h"
#include "tags/wma_file.h"

namespace orvalin {
namespace {

// ORVALIN_TESTS_SOURCE_DIR must be defined by the build; each file is taken from tags/fixtures
// beneath it.
std::string Fixture(const char* name) {
  return (std::filesystem::path(ORVALIN_TESTS_SOURCE_DIR) / "tags" / "fixtures" / name).string();
}

// Gathers one source's strings in the order artist, album, title, comment, the same order the Four
// literals follow.
std::array<std::string, 4> Strings(const MediaTags& tags, TagSource source) {
  return {tags.at(source, TagField::kArtist), tags.at(source, TagField::kAlbum),
          tags.at(source, TagField::kTitle), tags.at(source, TagField::kComment)};
}

using Four = std::array<std::string, 4>;

TEST(RealFiles, LameConstantRateWithBothId3Tags) {
  const MediaTags tags = ReadAllMediaTags(Fixture("lame_cbr_v1_v2.mp3"));
  // Both tags carry the same words, and the ID3v1 bytes come out as the same UTF-8 as the ID3v2
  // ones.
  EXPECT_EQ(Strings(tags, TagSource::kId3v1),
            (Four{"Lame Artist", "Lame Album", "Caf\xC3\xA9 Title", "Lame comment"}));
  EXPECT_EQ(Strings(tags, TagSource::kId3v2),
            (Four{"Lame Artist", "Lame Album", "Caf\xC3\xA9 Title", "Lame comment"}));

  TMPEGaudio mpeg;
  ASSERT_TRUE(mpeg.Read(Fixture("lame_cbr_v1_v2.mp3")));
  EXPECT_EQ(mpeg.FirstFrame().version, 2);  // MPEG-2 at 22050 Hz
  // The bit rate is checked exactly, while the duration only has to land within 0.15 s of 0.6 s.
  EXPECT_EQ(mpeg.BitRate(), 32);
  EXPECT_NEAR(mpeg.Duration(), 0.6, 0.15);
  EXPECT_EQ(mpeg.ID3v2().Version(), 3);
}

TEST(RealFiles, LameVariableRateTaggedById3v2) {
  const MediaTags tags = ReadAllMediaTags(Fixture("lame_vbr_id3v2.mp3"));
  // This file has no ID3v1 tag, so its four strings stay empty.
  EXPECT_EQ(Strings(tags, TagSource::kId3v1), (Four{}));
  EXPECT_EQ(Strings(tags, TagSource::kId3v2),
            (Four{"Id3v2 Tool Artist", "Id3v2 Tool Album", "Id3v2 Tool Title", "Tool comment"}));

  TMPEGaudio mpeg;
  ASSERT_TRUE(mpeg.Read(Fixture("lame_vbr_id3v2.mp3")));
  // The variable-rate file carries a Xing header, which the reader finds and reports by kind.
  EXPECT_TRUE(mpeg.Vbr().found);
  EXPECT_EQ(mpeg.Vbr().kind, "Xing");
  EXPECT_NEAR(mpeg.Duration(), 0.6, 0.1);
  EXPECT_TRUE(mpeg.Valid());
}

TEST(RealFiles, FfmpegId3v24WithUtf8AndALongFrameFirst) {
  const MediaTags tags = ReadAllMediaTags(Fixture("ffmpeg_id3v24.mp3"));
  // ffmpeg keeps the comment in a TXXX frame, which is not read; the title
  // lies behind that 166-byte frame.
  EXPECT_EQ(Strings(tags, TagSource::kId3v2),
            (Four{"FFmpeg Artist", "FFmpeg Album", "Gr\xC3\xBCn \xE2\x82\xAC", ""}));
  // ffmpeg writes UTF-8 bytes into ID3v1, which is Latin-1 by definition.
  EXPECT_EQ(tags.at(TagSource::kId3v1, TagField::kArtist), "FFmpeg Artist");
  EXPECT_EQ(tags.at(TagSource::kId3v1, TagField::kTitle), "Gr\xC3\x83\xC2\xBCn \xC3\xA2\xE2\x80\x9A\xC2\xAC");
}

TEST(RealFiles, Eyed3Id3v24Utf16BigEndianBehindACoverPicture) {
  // The ID3v2 text is stored as UTF-16 big-endian and must come out as UTF-8.
  const MediaTags tags = ReadAllMediaTags(Fixture("eyed3_v24_utf16be.mp3"));
  EXPECT_EQ(Strings(tags, TagSource::kId3v2),
            (Four{"\xCE\xA3\xCF\x89\xCE\xBA\xCF\x81\xCE\xAC\xCF\x84\xCE\xB7\xCF\x82",
                  "\xE6\x9D\xB1\xE4\xBA\xAC Album", "Eyed3 Title \xC3\xBF", "First comment"}));
}

TEST(RealFiles, VorbiscommentPacketOverTwoPages) {
  const MediaTags tags = ReadAllMediaTags(Fixture("vorbiscomment_two_pages.ogg"));
  // The comment packet spans two pages, so both strings depend on the reader following it across
  // the page boundary.
  EXPECT_EQ(tags.at(TagSource::kOgg, TagField::kTitle), "Behind The Picture");
  EXPECT_EQ(tags.at(TagSource::kOgg, TagField::kArtist), "Vorbiscomment Artist");
}

TEST(RealFiles, OggencVorbisComments) {
  const MediaTags tags = ReadAllMediaTags(Fixture("oggenc_tags.ogg"));
  EXPECT_EQ(Strings(tags, TagSource::kOgg),
            (Four{"Ogg Artist", "Ogg Album", "Ogg \xF0\x9F\x8E\xB5 Title", "Ogg comment"}));

  TOggVorbis ogg;
  ASSERT_TRUE(ogg.Read(Fixture("oggenc_tags.ogg")));
  // Mono at 22050 Hz; the duration is checked to within 0.01 s, and the vendor string is only
  // checked for a substring.
  EXPECT_EQ(ogg.Channels(), 1);
  EXPECT_EQ(ogg.SampleRate(), 22050u);
  EXPECT_NEAR(ogg.Duration(), 0.6, 0.01);
  EXPECT_NE(ogg.Info().vendor.find("Xiph.Org"), std::string::npos);
}

TEST(RealFiles, FfmpegWindowsMediaAudio) {
  const MediaTags tags = ReadAllMediaTags(Fixture("ffmpeg.wma"));
  // ffmpeg names the comment "Description" rather than "WM/Description".
  EXPECT_EQ(Strings(tags, TagSource::kWma), (Four{"WMA Artist", "WMA Album", "WMA Title", ""}));

  TWMAfile wma;
  ASSERT_TRUE(wma.Read(Fixture("ffmpeg.wma")));
  // The stream properties give one channel at 22050 Hz.
  EXPECT_EQ(wma.Data().channels, 1);
  EXPECT_EQ(wma.Data().sample_rate, 22050u);
}

}  // namespace
}  // namespace orvalin
