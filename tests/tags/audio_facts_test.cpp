/*
 * Tests the audio fact reader on synthetic MP3, Ogg Vorbis and WMA files built by the tag
 * fixtures. It covers which tags and stream values come out, how the format is chosen from content
 * or name, how damaged or cut headers are handled, and how facts become display lines. FactsOf
 * runs detection and reading over one in-memory source, and the last test uses the path-based
 * entry point.
 */
#include "tags/audio_facts.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "tag_fixtures.h"

namespace orvalin {
namespace {

using namespace testing;  // the fixtures
using Label = AudioFactLabel;

AudioFacts FactsOf(const std::string& name, const std::string& bytes) {
  MemoryByteSource source(bytes);
  return ReadAudioFacts(source, DetectAudioFormat(name, source));
}

// ID3v2 supplies title and artist and the trailing ID3v1 tag supplies the album ID3v2 lacks. At
// 128 kbit/s, which is 16000 bytes a second, 16000 * 65 bytes of audio last 65 seconds.
std::string Mp3File() {
  return Id3v2Tag(3, Id3v2Frame(3, "TIT2", TextData("Song")) + Id3v2Frame(3, "TPE1", TextData("Band"))) +
         CbrAudio(16000 * 65) + Id3v1Tag({"Old title", "Old band", "Record", "", ""});
}

std::string OggVorbisFile() {
  return OggFile({"TITLE=Tune", "ARTIST=Choir", "ALBUM=Live"}, 441000, 1, 22050);
}

// Play duration is in 100-nanosecond units and preroll in milliseconds: 1'935'000'000 units are
// 193.5 s, and minus 3 s that gives 190.5.
std::string WmaFile(std::uint64_t play_duration, std::uint64_t preroll) {
  return AsfFile({AsfFileProperties(128000, play_duration, preroll), AsfStreamProperties(2, 48000, 16000),
                  AsfContentDescription(u"Piece", u"Player", u""),
                  AsfExtendedContentDescription(
                      {{u"WM/AlbumTitle", asf::kUnicodeStringValue, AsfString(u"Collection")}})});
}

TEST(AudioFacts, EachReaderGivesTagsAndStreamFacts) {
  const AudioFacts mp3 = FactsOf("/m/a.mp3", Mp3File());
  EXPECT_EQ(mp3.format, AudioFormat::kMp3);
  EXPECT_EQ(mp3.title, "Song");  // ID3v2 first ...
  EXPECT_EQ(mp3.artist, "Band");
  EXPECT_EQ(mp3.album, "Record");  // ... ID3v1 for what it lacks
  EXPECT_DOUBLE_EQ(mp3.duration, 65);
  EXPECT_EQ(mp3.bit_rate, 128);
  EXPECT_EQ(mp3.sample_rate, 44100);
  EXPECT_EQ(mp3.channels, 2);

  const AudioFacts ogg = FactsOf("/m/a.ogg", OggVorbisFile());
  EXPECT_EQ(ogg.format, AudioFormat::kOggVorbis);
  EXPECT_EQ(ogg.title, "Tune");
  EXPECT_EQ(ogg.artist, "Choir");
  EXPECT_EQ(ogg.album, "Live");
  EXPECT_DOUBLE_EQ(ogg.duration, 20);  // 441000 samples at 22050 Hz
  EXPECT_EQ(ogg.sample_rate, 22050);
  EXPECT_EQ(ogg.channels, 1);
  EXPECT_GT(ogg.bit_rate, 0);

  // 3 min 10.5 s with a preroll of 3 s.
  const AudioFacts wma = FactsOf("/m/a.wma", WmaFile(1'935'000'000, 3000));
  EXPECT_EQ(wma.format, AudioFormat::kWma);
  EXPECT_EQ(wma.title, "Piece");
  EXPECT_EQ(wma.artist, "Player");
  EXPECT_EQ(wma.album, "Collection");
  EXPECT_DOUBLE_EQ(wma.duration, 190.5);
  EXPECT_EQ(wma.bit_rate, 128);
  EXPECT_EQ(wma.sample_rate, 48000);
  EXPECT_EQ(wma.channels, 2);

  // 190.5 seconds rounds up to 3:11 on the duration line.
  EXPECT_EQ(AudioFactLines(wma), (std::vector<AudioFactLine>{{Label::kFormat, "WMA"},
                                                             {Label::kTitle, "Piece"},
                                                             {Label::kArtist, "Player"},
                                                             {Label::kAlbum, "Collection"},
                                                             {Label::kDuration, "3:11"},
                                                             {Label::kBitRate, "128 kbit/s"},
                                                             {Label::kSampleRate, "48000 Hz"},
                                                             {Label::kChannels, "2"}}));
}

TEST(AudioFacts, FormatFromTheFirstBytesElseTheExtension) {
  const std::string mp3 = Mp3File(), ogg = OggVorbisFile(), wma = WmaFile(10'000'000, 0);
  struct Case {
    const char* name;
    const std::string* bytes;
    AudioFormat format;
  };
  const std::string text = "plain words";
  // Content wins over the name, so an Ogg file named .wma is Ogg and a WMA without an extension is
  // still found. Only when the bytes match nothing does the extension decide. That is why text
  // named fake.mp3 reports MP3, while ".mp3" in a folder name does not count.
  const Case cases[] = {
      {"/m/song.bin", &mp3, AudioFormat::kMp3},       {"/m/song.MP3", &mp3, AudioFormat::kMp3},
      {"/m/song.wma", &ogg, AudioFormat::kOggVorbis}, {"/m/song", &wma, AudioFormat::kWma},
      {"/m/notes.txt", &text, AudioFormat::kNone},    {"/m.mp3/notes", &text, AudioFormat::kNone},
      {"/m/fake.mp3", &text, AudioFormat::kMp3},
  };
  for (const Case& c : cases) {
    MemoryByteSource source(*c.bytes);
    EXPECT_EQ(DetectAudioFormat(c.name, source), c.format) << c.name;
  }
  // A name that promises audio over other bytes shows nothing.
  EXPECT_TRUE(AudioFactLines(FactsOf("/m/fake.mp3", text)).empty());
}

TEST(AudioFacts, DamagedHeadersGiveNoOrSaneFacts) {
  // A preroll past the play time, and a play time beyond any real file.
  EXPECT_EQ(FactsOf("/a.wma", WmaFile(1000, 5000)).duration, 0);
  // All bits set in the play time must still give a duration inside the bounds checked below.
  const AudioFacts huge = FactsOf("/a.wma", WmaFile(~std::uint64_t{0}, 0));
  EXPECT_GE(huge.duration, 0);
  EXPECT_LE(huge.duration, 1e9);
  // Each file is cut every 7 bytes and read under all three names, so every reader also meets the
  // other formats' cut bytes. Taking the MP3 only to 5000 bytes limits it to 715 cuts.
  for (const std::string& file : {Mp3File().substr(0, 5000), OggVorbisFile(), WmaFile(1'000'000'000, 0)}) {
    // Every cut of the file reads inside its bytes (the sanitizer run checks) and never throws.
    for (std::size_t cut = 0; cut < file.size(); cut += 7) {
      const std::string part = file.substr(0, cut);
      for (const char* name : {"/x.mp3", "/x.ogg", "/x.wma"}) {
        const AudioFacts facts = FactsOf(name, part);
        EXPECT_GE(facts.duration, 0);
      }
    }
  }
}

TEST(AudioFacts, DurationText) {
  // Values round to the nearest second (4.6 gives 0:05, 3599.4 gives 59:59). Hours show only from
  // 3600 on, and negative or absurdly large values give 0:00.
  const std::pair<double, const char*> cases[] = {{0, "0:00"},       {4.6, "0:05"},     {187, "3:07"},
                                                  {3599.4, "59:59"}, {3723, "1:02:03"}, {-3, "0:00"},
                                                  {1e300, "0:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(AudioDurationText(seconds), text) << seconds;
}

TEST(AudioFacts, ReadsAFileByItsPath) {
  const TempDir dir;
  const std::string path = dir.WriteFile("track.ogg", OggVorbisFile());
  EXPECT_EQ(ReadAudioFacts(path).title, "Tune");
  // A missing file gives facts with no format instead of an error.
  EXPECT_EQ(ReadAudioFacts(dir.Join("missing.ogg")).format, AudioFormat::kNone);
}

}  // namespace
}  // namespace orvalin
