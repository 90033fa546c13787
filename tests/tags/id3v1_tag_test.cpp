/*
 * Tests the reader for the 128-byte tag at a file's end and the Lyrics3 block that may sit before
 * it. It covers trimming and character decoding, version 1 against 1.1, long Lyrics3 fields
 * replacing the short texts, and dropping Lyrics3 blocks whose stated size is wrong. ReadBytes
 * expects Read to succeed even on files without a tag, so Exists and Lyrics3Present carry the
 * outcome.
 */
#include "tags/id3v1_tag.h"

#include <gtest/gtest.h>

#include "tag_fixtures.h"

namespace orvalin {
namespace {

using testing::Id3v1Fields;
using testing::Id3v1Tag;
using testing::Lyrics3Block;

TID3v1 ReadBytes(const std::string& bytes) {
  MemoryByteSource source(bytes);
  TID3v1 tag;
  EXPECT_TRUE(tag.Read(source));
  return tag;
}

TEST(Id3v1Tag, ReadsFieldsTrimmingOnlyTheirEnds) {
  const std::string audio(1000, 'x');
  // Only trailing spaces are trimmed; the title's two leading spaces stay.
  const TID3v1 tag = ReadBytes(audio + Id3v1Tag({"  Title  ", "Artist", "Album", "1999", "Comment"}));
  ASSERT_TRUE(tag.Exists());
  EXPECT_EQ(tag.Version(), 1);
  EXPECT_EQ(tag.Title(), "  Title");
  EXPECT_EQ(tag.Artist(), "Artist");
  EXPECT_EQ(tag.Album(), "Album");
  EXPECT_EQ(tag.Comment(), "Comment");
  EXPECT_EQ(tag.TotalEndSize(), 128);
}

TEST(Id3v1Tag, DecodesHighBytesAsWindows1252AndKeepsInnerZeros) {
  // 0xE9 and 0x80 are é and the euro sign in Windows-1252 and come back in UTF-8, and the zero
  // inside the artist does not end that field.
  const TID3v1 tag = ReadBytes(Id3v1Tag({"Caf\xE9 \x80", std::string("A\0B", 3), "", "", ""}));
  EXPECT_EQ(tag.Title(), "Caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(tag.Artist(), std::string("A\0B", 3));
}

TEST(Id3v1Tag, TellsVersion11ByTheBytesBeforeTheTrack) {
  struct Case {
    char byte125, byte126;
    int version;
  };
  // Version 2 needs byte 125 to be a zero or a space and byte 126 to be neither; any other pair
  // leaves version 1.
  for (const Case& c :
       {Case{'\0', 7, 2}, Case{' ', 'x', 2}, Case{'\0', '\0', 1}, Case{' ', ' ', 1}, Case{'x', 7, 1}}) {
    std::string tag = Id3v1Tag({"T", "A", "B", "", std::string(28, 'c')});
    tag[125] = c.byte125;
    tag[126] = c.byte126;
    const TID3v1 read = ReadBytes(tag);
    EXPECT_EQ(read.Version(), c.version) << int(c.byte125) << "/" << int(c.byte126);
    if (c.version == 2) {
      EXPECT_EQ(read.Comment(), std::string(28, 'c'));
      EXPECT_EQ(read.TrackNumber(), static_cast<unsigned char>(c.byte126));
    }
  }
}

TEST(Id3v1Tag, TwentyEightCharacterCommentWithTrackSeven) {
  Id3v1Fields fields{"T", "A", "B", "2000", std::string(28, 'k')};
  fields.track = 7;
  const TID3v1 tag = ReadBytes(Id3v1Tag(fields));
  EXPECT_EQ(tag.Version(), 2);
  EXPECT_EQ(tag.Comment(), std::string(28, 'k'));
  EXPECT_EQ(tag.TrackNumber(), 7);
}

TEST(Id3v1Tag, Lyrics3FieldsReplaceTheShortTexts) {
  const std::string long_title(60, 't');
  // Values after the three-letter id and five-digit length are trimmed at both ends. ETT, EAR, EAL
  // and INF replace title, artist, album and comment, and INF's 0xE9 is decoded like the ID3v1
  // texts.
  const std::string lyrics = Lyrics3Block({{"IND", "0110"},
                                           {"LYR", "la la la"},
                                           {"ETT", "  " + long_title + " "},
                                           {"EAR", "Long Artist"},
                                           {"EAL", "Long Album"},
                                           {"INF", "Info\xE9"}});
  const TID3v1 tag = ReadBytes(std::string(500, 'a') + lyrics + Id3v1Tag({"Short", "A", "B", "", "C"}));
  ASSERT_TRUE(tag.Lyrics3Present());
  EXPECT_EQ(tag.Title(), long_title);
  EXPECT_EQ(tag.Artist(), "Long Artist");
  EXPECT_EQ(tag.Album(), "Long Album");
  EXPECT_EQ(tag.Comment(), "Info\xC3\xA9");
  // The end size spans the whole Lyrics3 block plus the 128-byte tag.
  EXPECT_EQ(tag.TotalEndSize(), static_cast<std::int64_t>(lyrics.size()) + 128);
}

TEST(Id3v1Tag, Lyrics3WithoutId3v1SitsAtTheVeryEnd) {
  // With no ID3v1 tag, the Lyrics3 block is looked for right at the file's end.
  const TID3v1 tag = ReadBytes(std::string(300, 'a') + Lyrics3Block({{"ETT", "Title"}}));
  EXPECT_FALSE(tag.Exists());
  EXPECT_TRUE(tag.Lyrics3Present());
  EXPECT_EQ(tag.Title(), "Title");
}

TEST(Id3v1Tag, UnknownFieldEndsTheLoopButKeepsEarlierFields) {
  const TID3v1 tag =
      ReadBytes(std::string(100, 'a') + Lyrics3Block({{"EAR", "Kept"}, {"XYZ", "stop"}, {"ETT", "Lost"}}) +
                Id3v1Tag({"T", "A", "B", "", ""}));
  // XYZ stops the field loop: EAR before it is kept, and ETT after it never replaces the short
  // title.
  EXPECT_EQ(tag.Artist(), "Kept");
  EXPECT_EQ(tag.Title(), "T");
}

TEST(Id3v1Tag, Lyrics3SizeThatMissesTheBeginMarkIsDropped) {
  struct Case {
    std::string name, size;
  };
  for (const Case& c :
       {Case{"wrong", "000020"}, Case{"beyond the file", "999999"}, Case{"not a number", "00x020"}}) {
    std::string lyrics = Lyrics3Block({{"ETT", "Lyrics title"}});
    // The six-digit block size sits 15 bytes from the end, just before the end mark. Each case
    // makes it miss the begin mark, which must drop the whole block.
    lyrics.replace(lyrics.size() - 15, 6, c.size);
    const TID3v1 tag = ReadBytes(std::string(50, 'a') + lyrics + Id3v1Tag({"T", "A", "B", "", ""}));
    EXPECT_FALSE(tag.Lyrics3Present()) << c.name;
    EXPECT_EQ(tag.Lyrics3Size(), 0) << c.name;
    EXPECT_EQ(tag.Title(), "T") << c.name;
    EXPECT_EQ(tag.TotalEndSize(), 128) << c.name;
  }
}

TEST(Id3v1Tag, FieldLengthPastTheEndReadsWhatIsThere) {
  std::string lyrics = Lyrics3Block({{"ETT", "Title"}});
  // 11 + 3 skips the begin mark and the field id, so the five length digits become 99999 and the
  // reader takes only the bytes actually there.
  lyrics.replace(11 + 3, 5, "99999");
  const TID3v1 tag = ReadBytes(std::string(20, 'a') + lyrics + Id3v1Tag({"T", "A", "B", "", ""}));
  EXPECT_TRUE(tag.Lyrics3Present());
  EXPECT_EQ(tag.Title().substr(0, 5), "Title");
}

TEST(Id3v1Tag, ShortOrUntaggedFilesHaveNoTag) {
  for (const std::string& bytes :
       {std::string(), std::string("TAG"), std::string(127, 'x'), std::string(4000, 'x')}) {
    const TID3v1 tag = ReadBytes(bytes);
    EXPECT_FALSE(tag.Exists());
    EXPECT_EQ(tag.TotalEndSize(), 0);
  }
}

}  // namespace
}  // namespace orvalin
