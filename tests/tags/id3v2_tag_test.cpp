/*
 * Tests the reader of the tag at a file's start across versions 2.2, 2.3 and 2.4. It covers which
 * frames give the four texts and their fallbacks, every text encoding, the 500-byte cut, frame and
 * tag flags, unsynchronisation, extended headers, and damaged sizes that stop the scan while
 * keeping what was read. ReadTag puts the frames inside a tag header with 64 bytes of padding and
 * audio after it.
 */
#include "tags/id3v2_tag.h"

#include <gtest/gtest.h>

#include "tag_fixtures.h"

namespace orvalin {
namespace {

using testing::CommentData;
using testing::Id3v2Frame;
using testing::Id3v2Tag;
using testing::TextData;
using testing::Utf16Be;
using testing::Utf16Le;

TID3v2 ReadBytes(const std::string& bytes) {
  MemoryByteSource source(bytes);
  TID3v2 tag;
  EXPECT_TRUE(tag.Read(source));
  return tag;
}

// A tag with the given frames, followed by some audio bytes.
TID3v2 ReadTag(int version, const std::string& frames, std::uint8_t flags = 0) {
  return ReadBytes(Id3v2Tag(version, frames, 64, flags) + std::string(2000, 'a'));
}

std::string Frame3(std::string_view id, std::string_view data) { return Id3v2Frame(3, id, data); }

TEST(Id3v2Tag, ReadsTheFourTextsOfVersion23) {
  const TID3v2 tag =
      ReadTag(3, Frame3("TIT2", TextData("Title ")) + Frame3("TPE1", TextData("Artist")) +
                     Frame3("TALB", TextData("Album\xE9")) + Frame3("COMM", CommentData("", "Nice")));
  ASSERT_TRUE(tag.Exists());
  EXPECT_EQ(tag.Version(), 3);
  EXPECT_EQ(tag.Title(), "Title");
  EXPECT_EQ(tag.Artist(), "Artist");
  EXPECT_EQ(tag.Album(), "Album\xC3\xA9");
  EXPECT_EQ(tag.Comment(), "Nice");
}

TEST(Id3v2Tag, FallsBackWhenTheFirstFrameIsMissingOrEmpty) {
  // A title of only spaces counts as empty, so TIT1 takes its place, and TOPE and TOAL stand in
  // for the absent TPE1 and TALB.
  const TID3v2 tag = ReadTag(3, Frame3("TIT2", TextData("   ")) + Frame3("TIT1", TextData("Group")) +
                                    Frame3("TOPE", TextData("Original Artist")) +
                                    Frame3("TOAL", TextData("Original Album")));
  EXPECT_EQ(tag.Title(), "Group");
  EXPECT_EQ(tag.Artist(), "Original Artist");
  EXPECT_EQ(tag.Album(), "Original Album");
}

TEST(Id3v2Tag, LaterFrameOfTheSameKindWins) {
  // The second COMM replaces the first even though the first has a description, and the
  // description never reaches the result.
  const TID3v2 tag =
      ReadTag(3, Frame3("COMM", CommentData("first", "One")) + Frame3("COMM", CommentData("", "Two")) +
                     Frame3("TIT2", TextData("A")) + Frame3("TIT2", TextData("B")));
  EXPECT_EQ(tag.Comment(), "Two");
  EXPECT_EQ(tag.Title(), "B");
}

TEST(Id3v2Tag, ReadsEveryTextEncoding) {
  struct Case {
    std::string name, data, expected;
  };
  const std::string bom_le = "\xFF\xFE", bom_be = "\xFE\xFF";
  // The first data byte picks the encoding: 0 Latin-1 read as Windows-1252, 1 UTF-16 with an
  // optional byte-order mark (little-endian without one), 2 UTF-16 big-endian, 3 UTF-8. A trailing
  // zero pair must not show in the text, and an invalid UTF-8 byte becomes U+FFFD.
  const Case cases[] = {
      {"latin-1 as windows-1252", TextData("\x93Hi\x94"), "\xE2\x80\x9CHi\xE2\x80\x9D"},
      {"utf-16 little-endian", "\x01" + bom_le + Utf16Le(u"Ab") + std::string(2, '\0'), "Ab"},
      {"utf-16 big-endian mark", "\x01" + bom_be + Utf16Be(u"Ab"), "Ab"},
      {"utf-16 keeps U+00FF", "\x01" + bom_le + Utf16Le(u"\u00FFx\u01FF"), "\xC3\xBFx\xC7\xBF"},
      {"utf-16 surrogate pair", "\x01" + bom_le + Utf16Le(u"\U0001F600"), "\xF0\x9F\x98\x80"},
      {"utf-16 without mark", "\x01" + Utf16Le(u"Ab"), "Ab"},
      {"utf-16be encoding", "\x02" + Utf16Be(u"Caf\u00E9"), "Caf\xC3\xA9"},
      {"utf-8 encoding", TextData("Caf\xC3\xA9 \xF0\x9F\x8E\xB5", 3), "Caf\xC3\xA9 \xF0\x9F\x8E\xB5"},
      {"invalid utf-8 replaced",
       TextData("A\xFF"
                "B",
                3),
       "A\xEF\xBF\xBD"
       "B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadTag(3, Frame3("TIT2", c.data)).Title(), c.expected) << c.name;
  }
}

TEST(Id3v2Tag, UnknownEncodingIsIgnoredInFavourOfTheFallback) {
  // Encoding byte 4 is outside 0 to 3, so this TIT2 is passed over as if absent and TIT1 is used.
  const TID3v2 tag = ReadTag(3, Frame3("TIT2", TextData("Bad", 4)) + Frame3("TIT1", TextData("Fallback")));
  EXPECT_EQ(tag.Title(), "Fallback");
}

TEST(Id3v2Tag, Utf16CommentTerminatorIsFoundOnWholeUnitsOnly) {
  // In the description "a\u0100" the high byte of "a" and the low byte of
  // U+0100 make two zero bytes at an odd offset.
  const std::string bom = "\xFF\xFE";
  const std::string data =
      "\x01"
      "eng" +
      bom + Utf16Le(u"a\u0100") + std::string(2, '\0') + bom + Utf16Le(u"Nice");
  // The terminator search must step by whole units from the text's start; a byte-wise search would
  // end the description early and return the wrong comment.
  EXPECT_EQ(ReadTag(3, Frame3("COMM", data)).Comment(), "Nice");
}

TEST(Id3v2Tag, CommentWithoutTerminatorKeepsItsWholeText) {
  // The description runs past the 500 bytes kept, so it stands in for the
  // comment; UTF-16 keeps its units aligned while doing so.
  const std::string latin1 = std::string(1, '\0') + "eng" + std::string(600, 'c');
  // Encoding byte, language and 600 text bytes are cut to 500, leaving 496 'c'. With no terminator
  // found, that text is the comment.
  EXPECT_EQ(ReadTag(3, Frame3("COMM", latin1)).Comment(), std::string(496, 'c'));
  const std::string utf16 =
      "\x01"
      "eng\xFF\xFE" +
      Utf16Le(std::u16string(300, u'd'));
  // 500 kept bytes minus encoding, language and mark leave 494 bytes, which are 247 whole units.
  EXPECT_EQ(ReadTag(3, Frame3("COMM", utf16)).Comment(), std::string(247, 'd'));
}

TEST(Id3v2Tag, FrameTextsAreCutAt500Bytes) {
  const TID3v2 tag =
      ReadTag(3, Frame3("TIT2", TextData(std::string(700, 't'))) + Frame3("TPE1", TextData("After")));
  // Text and encoding byte are cut to 500 bytes, 499 letters, yet the next frame is still found at
  // the frame's full size.
  EXPECT_EQ(tag.Title(), std::string(499, 't'));
  EXPECT_EQ(tag.Artist(), "After");
}

TEST(Id3v2Tag, Version22UsesThreeLetterFrames) {
  const std::string frames =
      Id3v2Frame(2, "TT2", TextData("Title")) + Id3v2Frame(2, "TP1", TextData("Artist")) +
      Id3v2Frame(2, "TOT", TextData("Original Album")) + Id3v2Frame(2, "COM", CommentData("d", "Comment"));
  const TID3v2 tag = ReadTag(2, frames);
  EXPECT_EQ(tag.Title(), "Title");
  EXPECT_EQ(tag.Artist(), "Artist");
  EXPECT_EQ(tag.Album(), "Original Album");
  EXPECT_EQ(tag.Comment(), "Comment");
}

TEST(Id3v2Tag, Version24FrameSizesAreSyncsafe) {
  // A 300-byte comment: read as a plain number its size would swallow the
  // title frame behind it.
  const std::string frames = Id3v2Frame(4, "COMM", CommentData("", std::string(295, 'c'))) +
                             Id3v2Frame(4, "TIT2", TextData("Title", 3));
  // Syncsafe 300 is stored as 0x02 0x2C, which read as a plain number would be 556.
  const TID3v2 tag = ReadTag(4, frames);
  EXPECT_EQ(tag.Title(), "Title");
  EXPECT_EQ(tag.Comment(), std::string(295, 'c'));
}

TEST(Id3v2Tag, Version24FrameFlags) {
  // The data length indicator, here 6 for the encoding byte and "Title", comes before the data of
  // frames flagged 0x01 and is skipped.
  const std::string data_length("\0\0\0\x06", 4);
  // 0x02 marks an unsynchronised frame whose zero after 0xFF is dropped. 0x08 compression makes
  // TALB unreadable, so TOAL supplies the album. 0x40 grouping adds one group byte before the data
  // length.
  const std::string frames =
      Id3v2Frame(4, "TIT2", data_length + TextData("Title"), 0x01) +
      Id3v2Frame(4, "TPE1", std::string("\x01\xFF\0\xFE", 4) + Utf16Le(u"Artist"), 0x02) +  // unsynchronised
      Id3v2Frame(4, "TALB", TextData("Packed"), 0x08) +                                     // compressed
      Id3v2Frame(4, "TOAL", TextData("Plain")) +
      Id3v2Frame(4, "COMM", "\x07" + data_length + CommentData("", "Note"), 0x41);  // grouped
  const TID3v2 tag = ReadTag(4, frames);
  EXPECT_EQ(tag.Title(), "Title");
  EXPECT_EQ(tag.Artist(), "Artist");
  EXPECT_EQ(tag.Album(), "Plain");
  EXPECT_EQ(tag.Comment(), "Note");
}

TEST(Id3v2Tag, Version23FrameFlags) {
  // In 2.3, 0x80 means compressed, so the title falls back to TIT1; 0x20 means grouped, so one
  // group byte before the data is skipped.
  const TID3v2 tag =
      ReadTag(3, Id3v2Frame(3, "TIT2", TextData("Packed"), 0x80) + Frame3("TIT1", TextData("Group")) +
                     Id3v2Frame(3, "TPE1", "\x07" + TextData("Grouped"), 0x20));
  EXPECT_EQ(tag.Title(), "Group");
  EXPECT_EQ(tag.Artist(), "Grouped");
}

TEST(Id3v2Tag, UnsynchronisedVersion23TagIsUndone) {
  const std::string plain =
      Frame3("TIT2", "\x01\xFF\xFE" + Utf16Le(u"\u00FFTitle")) + Frame3("TPE1", TextData("Artist\xFF"));
  std::string body;  // a zero after each 0xFF that precedes 0xE0 or more, or a zero
  for (std::size_t i = 0; i < plain.size(); ++i) {
    body += plain[i];
    const bool needs_zero =
        i + 1 == plain.size() || static_cast<unsigned char>(plain[i + 1]) >= 0xE0 || plain[i + 1] == '\0';
    if (static_cast<unsigned char>(plain[i]) == 0xFF && needs_zero) body += '\0';
  }
  ASSERT_GT(body.size(), plain.size());
  // Tag flag 0x80 marks the whole tag unsynchronised. The reader must drop the inserted zeros
  // before parsing frames, whose sizes were computed on the plain bytes.
  const TID3v2 tag = ReadTag(3, body, 0x80);
  EXPECT_EQ(tag.Title(), "\xC3\xBFTitle");
  EXPECT_EQ(tag.Artist(), "Artist\xC3\xBF");
}

TEST(Id3v2Tag, ExtendedHeaderIsPassedOver) {
  // A 2.3 extended header size counts the 6 bytes after it. The 2.4 size is syncsafe and counts
  // its own 4 bytes plus the flag-byte count and one flag byte.
  const std::string v3 = testing::BigEndian(6, 4) + std::string(6, '\0') + Frame3("TIT2", TextData("Three"));
  EXPECT_EQ(ReadTag(3, v3, 0x40).Title(), "Three");
  const std::string v4 =
      testing::Syncsafe(6) + "\x01" + std::string(1, '\0') + Id3v2Frame(4, "TIT2", TextData("Four"));
  EXPECT_EQ(ReadTag(4, v4, 0x40).Title(), "Four");
}

TEST(Id3v2Tag, SizeCountsHeaderAndFooter) {
  // 10 header bytes, a 12-byte frame (10-byte frame header, encoding byte, one letter) and 64
  // bytes of padding; footer flag 0x10 adds 10 more in 2.4.
  EXPECT_EQ(ReadTag(3, Frame3("TIT2", TextData("T"))).Size(), 10 + 12 + 64);
  EXPECT_EQ(ReadTag(4, Id3v2Frame(4, "TIT2", TextData("T")), 0x10).Size(), 20 + 12 + 64);
}

TEST(Id3v2Tag, TagClaimingMoreThanTheFileHasNoSizeAndNoTexts) {
  std::string bytes = Id3v2Tag(3, Frame3("TIT2", TextData("T")));
  // Byte 6 is the top byte of the syncsafe tag size, so 0x7F claims far more than the file holds.
  bytes[6] = 0x7F;
  const TID3v2 tag = ReadBytes(bytes);
  EXPECT_TRUE(tag.Exists());
  EXPECT_EQ(tag.Size(), 0);
  EXPECT_EQ(tag.Title(), "");
}

TEST(Id3v2Tag, UnknownVersionExistsWithEmptyTexts) {
  // Version 5 is accepted as a tag, but none of its frames are read.
  const TID3v2 tag = ReadTag(5, Frame3("TIT2", TextData("T")));
  EXPECT_TRUE(tag.Exists());
  EXPECT_EQ(tag.Version(), 5);
  EXPECT_EQ(tag.Title(), "");
}

TEST(Id3v2Tag, DamagedFrameHeaderKeepsWhatCameBefore) {
  // The id "\x01XYZ" is not valid, so the scan stops there and the later TIT2 is lost.
  const TID3v2 tag = ReadTag(3, Frame3("TPE1", TextData("Artist")) + "\x01XYZ" + std::string(6, '\0') +
                                    Frame3("TIT2", TextData("Title")));
  EXPECT_EQ(tag.Artist(), "Artist");
  EXPECT_EQ(tag.Title(), "");
}

TEST(Id3v2Tag, NegativeOrOversizedFrameSizeEndsTheScan) {
  std::string negative = Frame3("TPE1", TextData("Artist")) + Frame3("TIT2", TextData("Title"));
  // The second frame starts at 17, since TPE1 with its 7 data bytes takes 10 + 7. A set top bit
  // makes the size negative as a signed 32-bit value.
  negative[17 + 4] = '\x80';  // first byte of the second frame's size
  EXPECT_EQ(ReadTag(3, negative).Artist(), "Artist");
  EXPECT_EQ(ReadTag(3, negative).Title(), "");
}

TEST(Id3v2Tag, NoTagAndShortFiles) {
  EXPECT_FALSE(ReadBytes(std::string(100, 'x')).Exists());
  // The ID3 mark with fewer bytes than a full header makes Read fail instead of reporting no tag.
  MemoryByteSource short_source("ID3\x03");
  TID3v2 tag;
  EXPECT_FALSE(tag.Read(short_source));
}

}  // namespace
}  // namespace orvalin
