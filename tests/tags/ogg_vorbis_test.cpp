/*
 * Checks TOggVorbis, which reads a Vorbis stream's identification and comment headers from a byte
 * source. It takes the title, artist, album and comment from the comment fields. It gets the
 * duration from the last page's granule position or, failing that, from the nominal bit rate.
 * Streams are built page by page with the tag_fixtures builders and read from memory through
 * MemoryByteSource, and ReadBytes checks Read's result against expect_success.
 */
#include "tags/ogg_vorbis.h"

#include <gtest/gtest.h>

#include "tag_fixtures.h"

namespace orvalin {
namespace {

using testing::OggFile;
using testing::OggPage;
using testing::VorbisComment;
using testing::VorbisIdentification;

TOggVorbis ReadBytes(const std::string& bytes, bool expect_success = true) {
  MemoryByteSource source(bytes);
  TOggVorbis ogg;
  EXPECT_EQ(ogg.Read(source), expect_success);
  return ogg;
}

TEST(OggVorbis, ReadsStreamFactsAndComments) {
  const TOggVorbis ogg =
      ReadBytes(OggFile({"TITLE= Title ", "artist=Artist", "Album=Album", "COMMENT=Comment", "DATE=2001"}));
  EXPECT_EQ(ogg.Channels(), 2);
  EXPECT_EQ(ogg.SampleRate(), 44100u);
  EXPECT_EQ(ogg.NominalBitRate(), 128);
  EXPECT_EQ(ogg.Info().samples, 441000);
  EXPECT_DOUBLE_EQ(ogg.Duration(), 10.0);
  EXPECT_TRUE(ogg.Valid());
  EXPECT_EQ(ogg.Info().vendor, "Xiph.Org libVorbis I 20200704");
  EXPECT_EQ(ogg.Title(), "Title");
  EXPECT_EQ(ogg.Artist(), "Artist");
  EXPECT_EQ(ogg.Album(), "Album");
  EXPECT_EQ(ogg.Comment(), "Comment");
}

TEST(OggVorbis, FallbackKeysAndLaterFieldsWin) {
  const TOggVorbis ogg =
      ReadBytes(OggFile({"PERFORMER=X", "DESCRIPTION=D", "TITLE=One", "TITLE=Two", "ARTIST="}));
  EXPECT_EQ(ogg.Artist(), "X");
  EXPECT_EQ(ogg.Comment(), "D");
  EXPECT_EQ(ogg.Title(), "Two");
}

TEST(OggVorbis, FieldsKeepOnlyTheirFirst250Bytes) {
  const std::string field = "TITLE=" + std::string(300, 't');
  // The 250-byte cut counts the key too: the 6 bytes of TITLE= leave 244 bytes of the value, and
  // the next field is still read.
  const TOggVorbis ogg = ReadBytes(OggFile({field, "ARTIST=After"}));
  EXPECT_EQ(ogg.Title(), std::string(244, 't'));
  EXPECT_EQ(ogg.Artist(), "After");
}

TEST(OggVorbis, Utf8IsDecodedInFullAndEndsAtAnInvalidSequence) {
  struct Case {
    std::string name, value, expected;
  };
  const Case cases[] = {
      {"two and three bytes", "Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC"},
      {"four bytes", "\xF0\x9F\x8E\xB5 Song", "\xF0\x9F\x8E\xB5 Song"},
      {"bad continuation", "Good\xC3(rest", "Good"},
      {"lone continuation", "Good\x80rest", "Good"},
      {"cut off at the end", "Good\xE2\x82", "Good"},
      {"latin-1 byte", "Caf\xE9", "Caf"},
  };
  // A value is kept up to the first byte that does not start or continue a well-formed UTF-8
  // sequence, and everything after it is dropped, even plain ASCII such as rest. A sequence cut
  // off by the value's end counts as broken.
  for (const Case& c : cases)
    EXPECT_EQ(ReadBytes(OggFile({"TITLE=" + c.value})).Title(), c.expected) << c.name;
}

TEST(OggVorbis, CharacterCutByThe250ByteLimitIsDropped) {
  const std::string field = "TITLE=" + std::string(243, 'a') + "\xE2\x82\xAC";  // the euro sign spans 249-251
  // 6 + 243 = 249 bytes fit, but the three-byte character would need bytes up to 251, so it is
  // dropped whole rather than kept in part.
  EXPECT_EQ(ReadBytes(OggFile({field})).Title(), std::string(243, 'a'));
}

TEST(OggVorbis, LastPageGranuleDecidesValidity) {
  // The last page's granule is the sample count: 4000 / 44100 ≈ 0.09 s is too short, while 8820 /
  // 44100 = 0.2 s is enough.
  EXPECT_FALSE(ReadBytes(OggFile({"TITLE=T"}, 4000)).Valid());
  const TOggVorbis ogg = ReadBytes(OggFile({"TITLE=T"}, 8820));
  EXPECT_DOUBLE_EQ(ogg.Duration(), 0.2);
  EXPECT_TRUE(ogg.Valid());
}

TEST(OggVorbis, ChannelCountsOneTwoAndSixAreValid) {
  // Of these counts only 1, 2 and 6 channels pass, and a sample rate of 0 fails even with 2
  // channels.
  for (int channels : {1, 2, 6}) EXPECT_TRUE(ReadBytes(OggFile({}, 441000, channels)).Valid()) << channels;
  for (int channels : {0, 3, 8}) EXPECT_FALSE(ReadBytes(OggFile({}, 441000, channels)).Valid()) << channels;
  EXPECT_FALSE(ReadBytes(OggFile({}, 441000, 2, 0)).Valid());
}

TEST(OggVorbis, WithoutGranuleTheNominalBitRateGivesTheDuration) {
  // A last-page granule of -1 leaves samples at -1, so the duration becomes file size × 8 /
  // 128000, written here as size / 16000 seconds.
  const std::string bytes = OggPage(VorbisIdentification(2, 44100, 128000), 0, 0) +
                            OggPage(VorbisComment("v", {"TITLE=T"}), 0, 1) +
                            OggPage(std::string(5000, 'x'), -1, 2);
  const TOggVorbis ogg = ReadBytes(bytes);
  EXPECT_EQ(ogg.Info().samples, -1);
  EXPECT_DOUBLE_EQ(ogg.Duration(), static_cast<double>(bytes.size()) / 128 / 2 / 125 * 2);
  EXPECT_TRUE(ogg.Valid());
}

TEST(OggVorbis, LastPageIsLookedForInTheFilesLast12060Bytes) {
  const std::string stream = OggFile({"TITLE=T"}, 441000);
  // The last page is 27 header bytes, 12 lacing values and 3000 body bytes, 3039 in all. 12060 −
  // 3039 = 9021 bytes of junk put its start exactly 12060 bytes from the end. One byte more puts
  // it out of reach and leaves samples at 0.
  const std::size_t last_page = OggPage(std::string(3000, '\x55'), 441000, 3).size();
  EXPECT_EQ(ReadBytes(stream + std::string(12060 - last_page, 'j')).Info().samples, 441000);
  EXPECT_EQ(ReadBytes(stream + std::string(12061 - last_page, 'j')).Info().samples, 0);
}

TEST(OggVorbis, CommentPacketSpanningPagesIsFollowed) {
  const std::string comment =
      VorbisComment("v", {"METADATA_BLOCK_PICTURE=" + std::string(70000, 'p'), "TITLE=After"});
  // 255 lacing values of 255 bytes are the most one page can carry, so the 70000-byte picture
  // field forces the comment packet onto a second page.
  const std::size_t first_part = 255 * 255;
  const std::string bytes = OggPage(VorbisIdentification(2, 44100), 0, 0) +
                            OggPage(comment.substr(0, first_part), 0, 1, false, true) +
                            OggPage(comment.substr(first_part), 0, 2, true) +
                            OggPage(std::string(3000, 'x'), 441000, 3);
  EXPECT_EQ(ReadBytes(bytes).Title(), "After");
}

TEST(OggVorbis, Id3v2TagInFrontIsPassedOver) {
  const std::string id3 = testing::Id3v2Tag(3, testing::Id3v2Frame(3, "TIT2", testing::TextData("Other")));
  const TOggVorbis ogg = ReadBytes(id3 + OggFile({"TITLE=Ogg"}));
  // The ID3v2 tag in front is 26 bytes: a 10-byte header plus one frame of 10 bytes and 6 of data.
  // Its size is recorded, and the Ogg stream after it is read.
  EXPECT_EQ(ogg.Info().id3v2_size, id3.size());
  EXPECT_EQ(ogg.Title(), "Ogg");
  EXPECT_TRUE(ogg.Valid());
}

TEST(OggVorbis, MissingCommentHeaderStillReads) {
  // There is only the identification page and one audio page. The comment header is missing, yet
  // the stream is valid with empty strings.
  const std::string bytes =
      OggPage(VorbisIdentification(2, 44100), 0, 0) + OggPage(std::string(3000, 'x'), 441000, 1);
  const TOggVorbis ogg = ReadBytes(bytes);
  EXPECT_TRUE(ogg.Valid());
  EXPECT_EQ(ogg.Title(), "");
}

TEST(OggVorbis, NotVorbisFails) {
  // Read fails for three inputs: no capture pattern at all, an Opus identification packet in a
  // proper page, and a bare capture pattern with nothing after it.
  ReadBytes(std::string(100, 'x'), false);
  ReadBytes(OggPage("\x01"
                    "opus" +
                        std::string(25, '\0'),
                    0, 0) +
                std::string(100, 'x'),
            false);
  ReadBytes("OggS", false);
}

TEST(OggVorbis, FieldCountBeyondThePacketStopsAtItsEnd) {
  std::string comment = VorbisComment("v", {"TITLE=T"});
  // Offset 12 lies past the 7-byte packet type and name, the 4-byte vendor length and the 1-byte
  // vendor v, so this overwrites the field count with 0xFFFFFFFF. Reading stops at the packet's
  // end, and the one real field still counts.
  comment.replace(7 + 4 + 1, 4, testing::LittleEndian(0xFFFFFFFF, 4));
  const TOggVorbis ogg = ReadBytes(OggPage(VorbisIdentification(2, 44100), 0, 0) + OggPage(comment, 0, 1) +
                                   OggPage("x", 441000, 2));
  EXPECT_EQ(ogg.Title(), "T");
}

}  // namespace
}  // namespace orvalin
