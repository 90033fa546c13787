/*
 * Feeds hand-built ASF byte streams through TWMAfile::Read and checks the tags and validity it
 * reports. The fixtures build each header object, and AsfFile wraps them in a header carrying the
 * object count and ends the bytes with a 64-byte data object, as the cuts below assume. The cases
 * show that later objects overwrite earlier ones and that string lengths are honoured when
 * skipping. They also show that stream facts outside their ranges make the file invalid and leave
 * the tags empty. Several tests edit raw offsets in this layout to damage it.
 */
#include "tags/wma_file.h"

#include <gtest/gtest.h>

#include "tag_fixtures.h"

namespace orvalin {
namespace {

using testing::AsfContentDescription;
using testing::AsfDescriptor;
using testing::AsfExtendedContentDescription;
using testing::AsfFile;
using testing::AsfFileProperties;
using testing::AsfStreamProperties;
using testing::AsfString;
using testing::ValidAsfStream;

// Checks Read's return without aborting, so a failed read still hands back the object for the
// later checks on Valid and the tags.
TWMAfile ReadBytes(const std::string& bytes, bool expect_success = true) {
  MemoryByteSource source(bytes);
  TWMAfile wma;
  EXPECT_EQ(wma.Read(source), expect_success);
  return wma;
}

TEST(WmaFile, ReadsBothDescriptionObjects) {
  const TWMAfile wma =
      ReadBytes(AsfFile({ValidAsfStream(), AsfContentDescription(u" Title ", u"Artist", u"Comment"),
                         AsfExtendedContentDescription({{u"WM/AlbumTitle", 0, AsfString(u"Album")}})}));
  ASSERT_TRUE(wma.Valid());
  // The title is stored with the spaces on both sides trimmed.
  EXPECT_EQ(wma.Title(), "Title");
  EXPECT_EQ(wma.Artist(), "Artist");
  EXPECT_EQ(wma.Album(), "Album");
  EXPECT_EQ(wma.Comment(), "Comment");
}

TEST(WmaFile, TheLaterSourceInTheHeaderWins) {
  const std::string content = AsfContentDescription(u"A", u"Author", u"");
  const std::string extended = AsfExtendedContentDescription(
      {{u"WM/TITLE", 0, AsfString(u"B")}, {u"WM/Author", 0, AsfString(u"Writer")}});
  // Whichever object comes later in the header overwrites the title: content then extended yields
  // B, and the reverse order yields A.
  EXPECT_EQ(ReadBytes(AsfFile({ValidAsfStream(), content, extended})).Title(), "B");
  EXPECT_EQ(ReadBytes(AsfFile({ValidAsfStream(), extended, content})).Title(), "A");
  EXPECT_EQ(ReadBytes(AsfFile({ValidAsfStream(), extended, content})).Artist(), "Author");
}

TEST(WmaFile, DescriptorNamesAreTrimmedAndCaseBlind) {
  const TWMAfile wma = ReadBytes(AsfFile(
      {ValidAsfStream(), AsfExtendedContentDescription({{u"wm/albumtitle ", 0, AsfString(u"Album")},
                                                        {u"WM/Description", 0, AsfString(u"Notes")}})}));
  // The lower-case name with a trailing blank still maps to the album, and WM/Description feeds
  // the comment.
  EXPECT_EQ(wma.Album(), "Album");
  EXPECT_EQ(wma.Comment(), "Notes");
}

TEST(WmaFile, NonStringDescriptorsAreSkippedByTheirLength) {
  // A boolean and a four-byte value of a non-string type are stepped over by their stated lengths.
  // The album after them still parses, and the title named by the non-string descriptor stays
  // empty.
  const TWMAfile wma = ReadBytes(
      AsfFile({ValidAsfStream(),
               AsfExtendedContentDescription({{u"IsVBR", asf::kBoolValue, testing::LittleEndian(1, 4)},
                                              {u"WM/TITLE", 3, testing::LittleEndian(7, 4)},
                                              {u"WM/AlbumTitle", 0, AsfString(u"Album")}})}));
  EXPECT_EQ(wma.Album(), "Album");
  EXPECT_EQ(wma.Title(), "");
}

TEST(WmaFile, LongStringsKeepTheirFirst250Units) {
  const std::u16string title(300, u'x');
  const TWMAfile wma = ReadBytes(AsfFile({ValidAsfStream(), AsfContentDescription(title, u"After", u"")}));
  // Only 250 of the 300 units are kept, yet the whole string is skipped, since the artist that
  // follows is read intact.
  EXPECT_EQ(wma.Title(), std::string(250, 'x'));
  EXPECT_EQ(wma.Artist(), "After");
}

TEST(WmaFile, TextsBeyondTheBasicPlaneSurvive) {
  const TWMAfile wma =
      ReadBytes(AsfFile({ValidAsfStream(), AsfContentDescription(u"\u00E9\U0001F3B5", u"", u"")}));
  // The expected bytes are the UTF-8 form of the two code points. The second needs a surrogate
  // pair in UTF-16, so the pair must be joined before conversion.
  EXPECT_EQ(wma.Title(), "\xC3\xA9\xF0\x9F\x8E\xB5");
}

TEST(WmaFile, StreamFactsOutsideTheirRangesMakeTheFileInvalid) {
  struct Case {
    std::string name;
    std::uint32_t max_bit_rate;
    int channels;
    std::uint32_t sample_rate, bytes_per_second;
    bool valid;
  };
  // The cases pin the accepted ranges: bit rate from 1 up to 319999, sample rate from 8000 with
  // 96000 still passing, and bytes per second below 40000. One or two channels pass, while six
  // fail.
  const Case cases[] = {
      {"typical", 128000, 2, 44100, 16000, true},
      {"mono at the limits", 319999, 1, 96000, 39999, true},
      {"six channels", 128000, 6, 44100, 16000, false},
      {"no bit rate", 0, 2, 44100, 16000, false},
      {"bit rate too high", 320000, 2, 44100, 16000, false},
      {"sample rate too low", 128000, 2, 7999, 16000, false},
      {"too many bytes", 128000, 2, 44100, 40000, false},
  };
  for (const Case& c : cases) {
    const TWMAfile wma =
        ReadBytes(AsfFile({AsfFileProperties(c.max_bit_rate),
                           AsfStreamProperties(c.channels, c.sample_rate, c.bytes_per_second),
                           AsfContentDescription(u"Title", u"", u"")}));
    EXPECT_EQ(wma.Valid(), c.valid) << c.name;
    // An invalid stream leaves the title empty even though the content description is present.
    EXPECT_EQ(wma.Title(), c.valid ? "Title" : "") << c.name;
  }
}

TEST(WmaFile, LaterStreamPropertiesReplaceEarlierOnes) {
  const std::string stereo = AsfStreamProperties(2, 44100, 16000);
  const std::string surround = AsfStreamProperties(6, 44100, 16000);
  // The last stream properties object decides: stereo after surround passes, and surround after
  // stereo fails.
  EXPECT_FALSE(ReadBytes(AsfFile({AsfFileProperties(128000), stereo, surround})).Valid());
  EXPECT_TRUE(ReadBytes(AsfFile({AsfFileProperties(128000), surround, stereo})).Valid());
}

TEST(WmaFile, NotAnAsfFileReadsButIsNotValid) {
  // Read still reports success for bytes that are not ASF, even for empty input; only Valid tells
  // them apart.
  EXPECT_FALSE(ReadBytes(std::string(200, 'x')).Valid());
  EXPECT_FALSE(ReadBytes("").Valid());
}

TEST(WmaFile, HeaderBrokenOffInsideAnObjectFails) {
  std::string bytes = AsfFile({ValidAsfStream(), AsfContentDescription(u"Title", u"Artist", u"")});
  // The last 64 bytes are the trailing data object, and ten more reach back into the artist
  // string, so the cut lands inside the content description.
  bytes.resize(bytes.size() - 64 - 10);  // cut into the artist string
  const TWMAfile wma = ReadBytes(bytes, false);
  EXPECT_FALSE(wma.Valid());
  // A failed read keeps none of the partly read tags.
  EXPECT_EQ(wma.Title(), "");
}

TEST(WmaFile, ObjectSmallerThanItsHeaderEndsTheWalk) {
  std::string bytes = AsfFile({ValidAsfStream(), AsfContentDescription(u"Title", u"", u"")});
  // Shrink the Content Description's size to 10: the walk stops there, with
  // the stream facts already read.
  const std::size_t content = 30 + ValidAsfStream().size();
  bytes.replace(content + 16, 8, testing::LittleEndian(10, 8));
  const TWMAfile wma = ReadBytes(bytes);
  // A size of 10 is below the 24 bytes of GUID and size, so the walk stops there. The stream facts
  // already read keep the file valid, while the title is never read.
  EXPECT_TRUE(wma.Valid());
  EXPECT_EQ(wma.Title(), "");
}

TEST(WmaFile, ObjectCountBeyondTheHeaderEndsAtTheEndOfTheFile) {
  std::string bytes = AsfFile({ValidAsfStream(), AsfContentDescription(u"Title", u"", u"")});
  // Bytes 24 to 27 hold the header's object count, which is set far beyond the real number of
  // objects.
  bytes.replace(24, 4, testing::LittleEndian(0xFFFFFFFF, 4));
  bytes.resize(bytes.size() - 64);  // no data object: the objects end with the file
  const TWMAfile wma = ReadBytes(bytes);
  // With the data object cut away, the walk runs out at the end of the bytes after the content
  // description, and the title is still read.
  EXPECT_TRUE(wma.Valid());
  EXPECT_EQ(wma.Title(), "Title");
}

}  // namespace
}  // namespace orvalin
