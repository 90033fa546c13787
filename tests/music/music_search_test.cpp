// Reading audio by its contents, damaged and foreign files, a whole search
// with its memory, and the command line, on recordings made in the test.
#include "music/music_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <utility>

#include "../cli/cli_run.h"
#include "music/music_decoder.h"
#include "music/music_entry.h"
#include "music_fixtures.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::Encode;
using testing::Encoding;
using testing::HasEncoder;
using testing::Melody;

// Length of every test melody; decoded durations are checked against it.
constexpr double kSeconds = 8;

// One of each container the tests write, with the extension it goes by.
struct Container {
  const char* extension;
  Encoding encoding;
};
// The MP3 entry is added only when libmp3lame is available; the other four encoders are used
// without a check.
std::vector<Container> Containers() {
  std::vector<Container> containers = {
      {"flac", {"flac", "flac"}},
      {"ogg", {"ogg", "libvorbis", 44100, 2, 128000}},
      {"m4a", {"ipod", "aac", 44100, 2, 128000}},
      {"wav", {"wav", "pcm_s16le"}},
  };
  if (HasEncoder("libmp3lame")) containers.push_back({"mp3", {"mp3", "libmp3lame", 44100, 2, 128000}});
  return containers;
}

// Encodes samples to name inside dir and returns the path, even after a failure, which is recorded
// as a non-fatal test failure.
std::string Write(const testing::TempDir& dir, const std::string& name, const std::vector<float>& samples,
                  const Encoding& encoding) {
  const std::string path = dir.Join(name);
  const std::string error = Encode(samples, encoding, path);
  EXPECT_EQ(error, "") << name;
  return path;
}

TEST(MusicDecoder, ReadsEachContainerByItsContents) {
  const testing::TempDir dir;
  const std::vector<float> tune = Melody(0, 44100, kSeconds);
  for (const Container& container : Containers()) {
    // The wrong extension on purpose: the bytes decide.
    const std::string path =
        Write(dir, std::string("tune-") + container.extension + ".dat", tune, container.encoding);
    const MusicReadResult result = ReadMusic(path);
    ASSERT_EQ(result.status, MusicReadStatus::kDecoded) << container.extension << ": " << result.reason;
    // The decoded duration must be within 150 ms of the 8000 ms written.
    EXPECT_NEAR(result.music.duration_ms, kSeconds * 1000, 150) << container.extension;
    EXPECT_EQ(result.music.sample_rate, 44100) << container.extension;
    // Every encoding here asks for two channels, so Encode turns the mono melody into stereo.
    EXPECT_EQ(result.music.channels, 2) << container.extension;
    EXPECT_GT(result.music.bitrate, 0) << container.extension;
    // An 8 s recording must give a fingerprint longer than 30 entries.
    EXPECT_GT(result.music.fingerprint.size(), 30u) << container.extension;
  }
}

TEST(MusicDecoder, DamagedTruncatedAndForeignFilesAreSkippedWithAReason) {
  const testing::TempDir dir;
  const std::vector<float> tune = Melody(1, 44100, kSeconds);
  for (const Container& container : Containers()) {
    const std::string name = std::string("a.") + container.extension;
    const std::string bytes = testing::ReadFileBytes(Write(dir, name, tune, container.encoding));
    // Cut short, and the same length with its body overwritten by noise.
    dir.WriteFile("cut-" + name, bytes.substr(0, bytes.size() * 2 / 5));
    std::string noise = bytes;
    for (std::size_t i = bytes.size() / 4; i < noise.size(); ++i)
      noise[i] = static_cast<char>((i * 7919) >> 3);
    dir.WriteFile("noise-" + name, noise);
    // Only the first 60 bytes of the file are kept.
    dir.WriteFile("head-" + name, bytes.substr(0, 60));
    for (const std::string& damaged : {"cut-" + name, "noise-" + name, "head-" + name}) {
      const MusicReadResult result = ReadMusic(dir.Join(damaged));
      // Noise in a WAV body is samples like any other: it decodes.
      if (damaged == "noise-a.wav") continue;
      // Each damaged copy of a real recording counts as kSkipped with a reason, not as kNotAudio.
      EXPECT_EQ(result.status, MusicReadStatus::kSkipped) << damaged;
      EXPECT_FALSE(result.reason.empty()) << damaged;
    }
  }
  for (const auto& [name, contents] :
       std::vector<std::pair<std::string, std::string>>{{"text.mp3", "not music at all, only words\n"},
                                                        {"noise.flac", std::string(20000, '\x5a')},
                                                        {"empty.ogg", ""}}) {
    // Plain text, a run of one repeated byte and an empty file are not recognised as audio at all.
    EXPECT_EQ(ReadMusic(dir.WriteFile(name, contents)).status, MusicReadStatus::kNotAudio) << name;
  }
  // Playlists name other files; the demuxer must not open them.
  const std::string real = Write(dir, "real.flac", tune, {"flac", "flac"});
  for (const auto& [name, contents] : std::vector<std::pair<std::string, std::string>>{
           {"list.mp3", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + real + "\n"},
           {"concat.ogg", "ffconcat version 1.0\nfile " + real + "\n"}}) {
    // These files name a real FLAC file; any status but kDecoded shows that the named file was not
    // followed.
    EXPECT_NE(ReadMusic(dir.WriteFile(name, contents)).status, MusicReadStatus::kDecoded) << name;
  }
  const MusicReadResult missing = ReadMusic(dir.Join("missing.mp3"));
  // A missing file is kUnreadable, which the tests keep apart from kSkipped.
  EXPECT_EQ(missing.status, MusicReadStatus::kUnreadable);
  EXPECT_FALSE(missing.reason.empty());
}

TEST(MusicDecoder, SilentAndTooShortAreSkipped) {
  const testing::TempDir dir;
  const Encoding flac{"flac", "flac"};
  const MusicReadResult silent =
      ReadMusic(Write(dir, "silent.flac", std::vector<float>(44100 * 5, 0.0f), flac));
  EXPECT_EQ(silent.status, MusicReadStatus::kSkipped);
  EXPECT_EQ(silent.reason, "silent");
  // A 1.5 s melody is skipped, and its reason contains "too short".
  const MusicReadResult short_one = ReadMusic(Write(dir, "short.flac", Melody(0, 44100, 1.5), flac));
  EXPECT_EQ(short_one.status, MusicReadStatus::kSkipped);
  EXPECT_NE(short_one.reason.find("too short"), std::string::npos) << short_one.reason;
}

TEST(MusicDecoder, AHangingReadIsAbandoned) {
  const testing::TempDir dir;
  const std::string path = Write(dir, "a.flac", Melody(0, 44100, kSeconds), {"flac", "flac"});
  MusicReadLimits limits;
  // At most three packets may be read, fewer than 8 s of FLAC needs, so the read is given up with
  // a reason containing "too long".
  limits.packets = 3;
  const MusicReadResult result = ReadMusic(path, limits);
  EXPECT_EQ(result.status, MusicReadStatus::kSkipped);
  EXPECT_NE(result.reason.find("too long"), std::string::npos) << result.reason;
}

// A library: one recording in many forms, a second tune of the same
// instrument and tempo twice, a damaged file and a text file.
struct Library {
  testing::TempDir dir;
  std::set<std::string> first, second;
  // Builds the folder tree. first collects the names of the first tune's forms and second those of
  // the other tune. third.flac, broken.flac and notes.mp3 are in neither set, so they must not
  // appear in any group.
  Library() {
    dir.MakeDir("a");
    dir.MakeDir("b");
    const std::vector<float> tune = Melody(0, 44100, kSeconds);
    const auto add = [&](std::set<std::string>& group, const std::string& name,
                         const std::vector<float>& samples, const Encoding& encoding) {
      Write(dir, name, samples, encoding);
      group.insert(name);
    };
    add(first, "a/tune.flac", tune, {"flac", "flac"});
    add(first, "b/tune.ogg", tune, {"ogg", "libvorbis", 44100, 2, 96000});
    add(first, "b/tune.m4a", tune, {"ipod", "aac", 44100, 2, 64000});
    // The same tune at half the sample rate and in mono.
    add(first, "b/tune-22k.wav", Melody(0, 22050, kSeconds), {"wav", "pcm_s16le", 22050, 1});
    add(first, "b/tune-quiet.flac", Melody(0, 44100, kSeconds, 0, 0.1), {"flac", "flac"});
    add(first, "b/tune-silence-added.ogg", Melody(0, 44100, kSeconds, 1.2), {"ogg", "libvorbis"});
    // The first 0.3 s cut off.
    add(first, "b/tune-cut.ogg", std::vector<float>(tune.begin() + 13230, tune.end()), {"ogg", "libvorbis"});
    if (HasEncoder("libmp3lame")) {
      add(first, "b/tune-128.mp3", tune, {"mp3", "libmp3lame", 44100, 2, 128000});
      add(first, "b/tune-64.mp3", tune, {"mp3", "libmp3lame", 44100, 2, 64000});
    }
    const std::vector<float> other = Melody(1, 44100, kSeconds);
    add(second, "a/other.flac", other, {"flac", "flac"});
    add(second, "b/other.ogg", other, {"ogg", "libvorbis"});
    Write(dir, "a/third.flac", Melody(2, 44100, kSeconds), {"flac", "flac"});
    const std::string bytes = testing::ReadFileBytes(dir.Join("a/tune.flac"));
    // The first half of a valid FLAC file: it is still read as audio, but it is skipped.
    dir.WriteFile("b/broken.flac", bytes.substr(0, bytes.size() / 2));
    dir.WriteFile("b/notes.mp3", "text, not audio");
  }
};

// Rebuilds the groups from the flat row list: a row with a nonzero GroupNumber starts a new group,
// and each path is made relative to root so that it compares with the Library names.
std::set<std::set<std::string>> Groups(const DuplicateFileList& rows, const std::filesystem::path& root) {
  std::set<std::set<std::string>> groups;
  std::set<std::string> group;
  for (const DuplicateFileRow& row : rows) {
    if (row.Data.GroupNumber != 0 && !group.empty()) groups.insert(std::exchange(group, {}));
    group.insert(std::filesystem::path(row.Data.FullPath.str()).lexically_relative(root).string());
  }
  if (!group.empty()) groups.insert(group);
  return groups;
}

MusicSearchOptions OptionsFor(const Library& library) {
  MusicSearchOptions options;
  options.Criteria.IncludedFolders = {{library.dir.path().string(), true}};
  options.Criteria.FileMasks = {"*"};
  // The cache folder lies inside the searched folder, so it is excluded and its files are never
  // taken for music.
  options.Criteria.ExcludedFolders = {library.dir.Join("cache")};
  return options;
}

TEST(MusicSearch, GroupsTheFormsOfOneRecordingAndRemembersThem) {
  Library library;
  const std::filesystem::path root = library.dir.path();
  MusicSearchOptions options = OptionsFor(library);
  DigestCacheSettings cache;
  cache.folder = library.dir.Join("cache/");
  // With this memory attached, the second run below recalls each file's result instead of decoding
  // it again.
  options.Memory = std::make_shared<FileEntryMemory>(cache, kMusicCacheAlgorithm);
  // Files just written count as settled: the clock reads a minute later.
  options.Clock = [] { return FileClockNanoseconds() + 60'000'000'000; };

  SearchMonitor monitor;
  const MusicSearchResults first = RunMusicSearch(options, monitor);
  EXPECT_EQ(Groups(first.Duplicates, root), (std::set<std::set<std::string>>{library.first, library.second}));
  // There is one Facts entry per duplicate row, in the same order.
  ASSERT_EQ(first.Facts.size(), first.Duplicates.size());
  for (std::size_t i = 0; i < first.Duplicates.size(); ++i) {
    const TDuplicateFilesData& row = first.Duplicates[i].Data;
    EXPECT_TRUE(IsSimilarGroupKey(row.ContentKey)) << row.FullPath;
    EXPECT_FALSE(row.ContentKey.starts_with("$ "));
    EXPECT_GE(first.Facts[i].Similarity, kDefaultMusicMatch) << row.FullPath;
  }
  // The reference is the best copy: lossless, then the highest bitrate.
  EXPECT_EQ(std::filesystem::path(first.Duplicates[0].Data.FullPath.str()).filename(), "tune-22k.wav");
  // The chosen reference is reported as PCM at 22050 Hz, which matches the 22 kHz WAV.
  EXPECT_EQ(first.Facts[0].Format, AudioFormat::kPcm);
  EXPECT_EQ(first.Facts[0].SampleRate, 22050);
  ASSERT_EQ(first.Skipped.size(), 1u);
  EXPECT_EQ(std::filesystem::path(first.Skipped[0].Path).filename(), "broken.flac");
  EXPECT_EQ(first.NotAudio, 1);
  // Every file that is decoded or skipped counts as read: both groups plus third.flac and
  // broken.flac, while notes.mp3 is counted under NotAudio instead.
  const auto read = static_cast<std::int64_t>(library.first.size() + library.second.size() + 2);
  EXPECT_EQ(first.Decoded, read);
  EXPECT_EQ(first.Recalled, 0);
  // The monitor counts two groups, one for each tune.
  EXPECT_EQ(monitor.Counters.Snapshot().DuplicatesFound, 2);

  SearchMonitor again_monitor;
  const MusicSearchResults again = RunMusicSearch(options, again_monitor);
  // Nothing is decoded on the second run: every result, the skip of broken.flac included, comes
  // from the memory.
  EXPECT_EQ(again.Decoded, 0);
  EXPECT_EQ(again.Recalled, read);
  EXPECT_EQ(again.Facts, first.Facts);
  EXPECT_EQ(again.Skipped.size(), 1u);
  EXPECT_EQ(Groups(again.Duplicates, root), Groups(first.Duplicates, root));

  // A changed file is read again.
  Write(library.dir, "b/other.ogg", Melody(2, 44100, kSeconds), {"ogg", "libvorbis"});
  SearchMonitor changed_monitor;
  const MusicSearchResults changed = RunMusicSearch(options, changed_monitor);
  // Only the rewritten file is decoded again; it now holds tune 2, so it groups with third.flac,
  // and a/other.flac is left without a partner.
  EXPECT_EQ(changed.Decoded, 1);
  EXPECT_EQ(Groups(changed.Duplicates, root),
            (std::set<std::set<std::string>>{library.first, {"a/third.flac", "b/other.ogg"}}));
}

TEST(MusicSearch, AStopEndsItWithoutGroups) {
  Library library;
  SearchMonitor monitor;
  // The stop is requested before the run starts, so no file is decoded.
  monitor.Control.RequestStop();
  const MusicSearchResults results = RunMusicSearch(OptionsFor(library), monitor);
  EXPECT_TRUE(results.Duplicates.empty());
  EXPECT_EQ(results.Decoded, 0);
}

TEST(FindSimilarMusic, PrintsFactsKeepsTheBestQualityAndRefusesBadUsage) {
  Library library;
  const std::string root = library.dir.path().string();
  const cli::CliRun text =
      cli::Cli({"find", "--similar-music", "--no-cache", "--keep", "best-quality", root});
  EXPECT_EQ(text.status, 0) << text.err;  // a damaged file is skipped, not a failure
  EXPECT_NE(
      text.out.find("  " + library.dir.Join("b/tune-22k.wav") + "  (100%, 0:08, 353 kbit/s, PCM, 22050 Hz)"),
      std::string::npos)
      << text.out;
  // a/tune.flac is printed with a "* " prefix, unlike the reference line.
  EXPECT_NE(text.out.find("* " + library.dir.Join("a/tune.flac") + "  ("), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Music decoded: "), std::string::npos);
  // The skipped file is reported on the error stream, not among the results.
  EXPECT_NE(text.err.find("skipped " + library.dir.Join("b/broken.flac")), std::string::npos) << text.err;

  const cli::CliRun json =
      cli::Cli({"find", "--similar-music", "--no-cache", "--json", "--match", "95", root});
  for (const char* field : {"\"Similarity\": ", "\"Duration\": ", "\"Bitrate\": ", "\"Format\": \"FLAC\"",
                            "\"SampleRate\": 44100", "\"NotAudio\": 1", "\"skipped\": ["})
    EXPECT_NE(json.out.find(field), std::string::npos) << field;

  const struct {
    std::vector<std::string> args;
    const char* error;
  } wrong[] = {
      {{"find", "--match", "80", root}, "--match needs --similar-pictures or --similar-music"},
      {{"find", "--keep", "best-quality", root}, "best-quality needs --similar-music"},
      {{"find", "--similar-music", "--similar-pictures", root}, "exclude each other"},
      {{"find", "--similar-music", "--keep", "newest,best-quality", root}, "must come before"},
  };
  // Each wrong combination exits with status 2 and an error containing the given text.
  for (const auto& c : wrong) {
    const cli::CliRun run = cli::Cli(c.args);
    EXPECT_EQ(run.status, 2) << c.error;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
}

TEST(MusicEntry, RoundTripsAndRefusesOtherBytes) {
  MusicReadResult decoded;
  decoded.status = MusicReadStatus::kDecoded;
  // 0xFFFFFFFF in the fingerprint checks that the full 32-bit range survives the round trip.
  decoded.music = {AudioFormat::kFlac, 201000, 912345, 48000, 2, {1, 0xFFFFFFFF, 7}};
  MusicReadResult skipped;
  skipped.status = MusicReadStatus::kSkipped;
  skipped.reason = "truncated";
  for (const MusicReadResult& result : {decoded, skipped}) {
    const std::optional<MusicReadResult> back = DecodeMusicEntry(EncodeMusicEntry(result));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, result.status);
    EXPECT_EQ(back->music, result.music);
    EXPECT_EQ(back->reason, result.reason);
  }
  // A default result encodes to the empty string.
  EXPECT_EQ(EncodeMusicEntry(MusicReadResult{}), "");
  const std::string bytes = EncodeMusicEntry(decoded);
  for (const std::string& wrong :
       {std::string(), bytes.substr(0, 15), bytes.substr(0, bytes.size() - 1), "X" + bytes.substr(1)})
    EXPECT_FALSE(DecodeMusicEntry(wrong)) << wrong.size();
}

}  // namespace
}  // namespace orvalin
