/*
 * Checks the front end that reads a media file's tags into one flat MediaTags array. The file
 * name's extension picks the reader, and each source (ID3v1, ID3v2, WMA, Ogg) fills four strings
 * in the order artist, album, title, comment. Per-string choices map to the sources that must be
 * read. Test files come from the tag_fixtures builders and are written into a TempDir.
 * ReadMediaTags updates a caller's MediaTags in place and leaves the strings of skipped or
 * rejected sources as they were, while ReadAllMediaTags starts from an empty set.
 */
#include "tags/media_tags.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "support/temp_dir.h"
#include "tag_fixtures.h"
#include "tags/byte_source.h"

namespace orvalin {
namespace {

using testing::TempDir;

std::string TaggedMp3() {
  return testing::Id3v2Tag(3, testing::Id3v2Frame(3, "TIT2", testing::TextData("V2 Title")) +
                                  testing::Id3v2Frame(3, "TPE1", testing::TextData("V2 Artist"))) +
         testing::CbrAudio(4000) + testing::Id3v1Tag({"V1 Title", "V1 Artist", "V1 Album", "", "V1 Comment"});
}

std::string TaggedWma() {
  return testing::AsfFile(
      {testing::ValidAsfStream(), testing::AsfContentDescription(u"W Title", u"W Artist", u"")});
}

std::string TaggedOgg() { return testing::OggFile({"TITLE=O Title", "ALBUM=O Album"}); }

TEST(MediaTags, StopEndsTheReadingAtItsNextRead) {
  TempDir dir;
  // A long file with no audio frame: without a stop its whole length is scanned.
  const std::string path = dir.WriteFile("long.mp3", TaggedMp3().substr(0, 40) + std::string(4 << 20, '\0'));
  // The flag is set before Open, yet Open still returns a source; it is the first ReadAt, at
  // offset 1 MiB, that returns no bytes and marks the source failed.
  std::atomic<bool> stop{true};
  const auto source = FileByteSource::Open(path, &stop);
  ASSERT_NE(source, nullptr);
  char byte;
  EXPECT_EQ(source->ReadAt(1 << 20, &byte, 1), 0u);
  EXPECT_TRUE(source->Failed());

  const std::string song = dir.WriteFile("song.mp3", TaggedMp3());
  MediaTags tags;
  // With the same flag still set, ReadMediaTags leaves the fresh MediaTags empty; after clearing
  // it, a second call fills the same object.
  ReadMediaTags(song, WantedTagSources::All(), tags, &stop);
  EXPECT_EQ(tags, MediaTags{}) << "a stopped file counts as unread";
  stop = false;
  ReadMediaTags(song, WantedTagSources::All(), tags, &stop);
  EXPECT_EQ(tags.at(TagSource::kId3v2, TagField::kTitle), "V2 Title");
}

TEST(MediaTags, IndexesFollowSourceThenField) {
  // Each source takes a run of four indexes, in the order ID3v1, ID3v2, WMA, Ogg, and each field
  // takes its place within the run as artist, album, title, comment. So the index is 4 × source +
  // field: ID3v2 title is 4 + 2 = 6 and Ogg comment is 12 + 3 = 15.
  EXPECT_EQ(MediaTagIndex(TagSource::kId3v1, TagField::kArtist), 0u);
  EXPECT_EQ(MediaTagIndex(TagSource::kId3v2, TagField::kTitle), 6u);
  EXPECT_EQ(MediaTagIndex(TagSource::kOgg, TagField::kComment), 15u);
  EXPECT_EQ(MediaTagLabel(0), "Artist MP3v1");
  EXPECT_EQ(MediaTagLabel(7), "Comment MP3v2");
  EXPECT_EQ(MediaTagLabel(10), "Title WMA");
  EXPECT_EQ(MediaTagLabel(15), "Comment OGG");
  // Past the last index the label is an empty string.
  EXPECT_EQ(MediaTagLabel(16), "");
}

TEST(MediaTags, WantedSourcesFollowTheChoices) {
  std::array<bool, kMediaTagCount> choices{};
  // With no choice made, no source is wanted.
  EXPECT_EQ(WantedSourcesForChoices(choices), WantedTagSources{});
  choices[5] = true;  // ID3v2 album
  // The first flag is the MP3 one: the ID3v2 album choice at 5 = 4 + 1 sets it alone.
  EXPECT_EQ(WantedSourcesForChoices(choices), (WantedTagSources{true, false, false}));
  choices = {};
  choices[11] = true;  // WMA comment
  choices[12] = true;  // Ogg artist
  // WMA comment is 8 + 3 and Ogg artist is 12 + 0, so the second and third flags follow WMA and
  // Ogg.
  EXPECT_EQ(WantedSourcesForChoices(choices), (WantedTagSources{false, true, true}));
}

TEST(MediaTags, Mp3FillsBothId3SourcesIndependently) {
  TempDir dir;
  const MediaTags tags = ReadAllMediaTags(dir.WriteFile("song.mp3", TaggedMp3()));
  EXPECT_EQ(tags.at(TagSource::kId3v1, TagField::kTitle), "V1 Title");
  EXPECT_EQ(tags.at(TagSource::kId3v1, TagField::kComment), "V1 Comment");
  EXPECT_EQ(tags.at(TagSource::kId3v2, TagField::kTitle), "V2 Title");
  EXPECT_EQ(tags.at(TagSource::kId3v2, TagField::kArtist), "V2 Artist");
  // TaggedMp3 writes no album frame, so this ID3v2 string stays empty although its source was
  // read.
  EXPECT_EQ(tags.at(TagSource::kId3v2, TagField::kAlbum), "");
  // Indexes from 8 on belong to WMA and Ogg, which an MP3 never fills.
  for (std::size_t i = 8; i < kMediaTagCount; ++i) EXPECT_EQ(tags[i], "") << i;
}

TEST(MediaTags, ExtensionChoosesTheReader) {
  TempDir dir;
  struct Case {
    std::string name, bytes;
    std::vector<std::size_t> filled;  // the strings that come out non-empty
  };
  // Mixed-case and upper-case extensions are accepted. These all give nothing: .mp2, no extension,
  // Ogg bytes under an .mp3 name, and an extensionless file inside an .mp3 folder. For the MP3, 0
  // to 3 are the four ID3v1 strings and 4 and 6 are the ID3v2 artist and title; 8 and 10 are the
  // WMA artist and title; 13 and 14 are the Ogg album and title.
  const Case cases[] = {
      {"mixed.Mp3", TaggedMp3(), {0, 1, 2, 3, 4, 6}},
      {"upper.WMA", TaggedWma(), {8, 10}},
      {"lower.ogg", TaggedOgg(), {13, 14}},
      {"song.mp2", TaggedMp3(), {}},
      {"song", TaggedMp3(), {}},
      {"ogg-named.mp3", TaggedOgg(), {}},
      {"folder.mp3/song", TaggedMp3(), {}},
  };
  for (const Case& c : cases) {
    const MediaTags tags = ReadAllMediaTags(dir.WriteFile(c.name, c.bytes));
    for (std::size_t i = 0; i < kMediaTagCount; ++i) {
      const bool filled = std::find(c.filled.begin(), c.filled.end(), i) != c.filled.end();
      EXPECT_EQ(!tags[i].empty(), filled) << c.name << " string " << i;
    }
  }
}

TEST(MediaTags, TextFileNamedMp3YieldsNothing) {
  TempDir dir;
  const std::string path =
      dir.WriteFile("notes.mp3", std::string(3000, 'x') + testing::Id3v1Tag({"Title", "Artist", "", "", ""}));
  // 3000 bytes of text hold no MPEG frame, so even the well-formed ID3v1 tag at the end is dropped
  // and every string stays empty.
  EXPECT_EQ(ReadAllMediaTags(path), MediaTags{});
}

TEST(MediaTags, SourcesNotWantedOrNotValidKeepPreviousStrings) {
  TempDir dir;
  MediaTags tags;
  // Every string starts as old, so any string a read leaves alone shows up.
  for (std::size_t i = 0; i < kMediaTagCount; ++i) tags[i] = "old";
  // Only the Ogg flag is set, so the MP3 is not read and the ID3v1 title at 2 keeps its old value.
  ReadMediaTags(dir.WriteFile("song.mp3", TaggedMp3()), WantedTagSources{false, false, true}, tags);
  EXPECT_EQ(tags[2], "old");

  // These are the same objects as ValidAsfStream except for 6 channels instead of 2. That alone
  // makes the file count as not valid, so the WMA title at 10 stays old.
  const std::string invalid_wma =
      testing::AsfFile({testing::AsfFileProperties(128000), testing::AsfStreamProperties(6, 44100, 16000),
                        testing::AsfContentDescription(u"Surround", u"", u"")});
  ReadMediaTags(dir.WriteFile("surround.wma", invalid_wma), WantedTagSources::All(), tags);
  EXPECT_EQ(tags[10], "old");

  // A missing path and a directory with an .ogg name both leave the Ogg title at 14 untouched.
  ReadMediaTags(dir.Join("missing.ogg"), WantedTagSources::All(), tags);
  ReadMediaTags(dir.MakeDir("folder.ogg"), WantedTagSources::All(), tags);
  EXPECT_EQ(tags[14], "old");

  // Reading a valid Ogg with only its flag set rewrites the Ogg strings at 12 to 15 and nothing
  // else.
  ReadMediaTags(dir.WriteFile("song.ogg", TaggedOgg()), WantedTagSources{false, false, true}, tags);
  EXPECT_EQ(tags[14], "O Title");
  EXPECT_EQ(tags[13], "O Album");
  EXPECT_EQ(tags[12], "");  // a valid source stores all four strings
  EXPECT_EQ(tags[2], "old");
}

TEST(MediaTags, SpecialFilesAreNeverOpened) {
  // Opening a FIFO for reading would block until a writer comes.
  TempDir dir;
  const std::string fifo = dir.Join("pipe.mp3");
  // The pipe is created with owner read and write; both it and the directory must come back as an
  // empty MediaTags without being opened.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadAllMediaTags(fifo), MediaTags{});
  EXPECT_EQ(ReadAllMediaTags(dir.MakeDir("folder.ogg")), MediaTags{});
}

}  // namespace
}  // namespace orvalin
