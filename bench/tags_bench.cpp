// Reads the tags of 10,000 small tagged files (MP3 with both ID3 tags, Ogg
// Vorbis and WMA, a third each), made in a temporary folder. Reading tags
// should touch only the headers, so the figure is dominated by opening files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../tests/tags/tag_fixtures.h"
#include "tags/media_tags.h"

namespace {

namespace fs = std::filesystem;
using namespace orvalin::testing;

constexpr int kFileCount = 10000;

// Makes a fresh temporary folder of kFileCount files cycling through MP3, Ogg and WMA, keeps their
// paths in making order, and removes the whole folder when destroyed.
class TaggedFiles {
 public:
  TaggedFiles() {
    // A random number in the name keeps runs that overlap from sharing one folder.
    folder_ = fs::temp_directory_path() / ("orvalin-tags-bench-" + std::to_string(std::random_device()()));
    fs::create_directories(folder_);
    // One byte image per format is built once and written to every file of that format, so files
    // of a format differ only in name.
    const std::string mp3 =
        Id3v2Tag(3,
                 Id3v2Frame(3, "TIT2", TextData("Title")) + Id3v2Frame(3, "TPE1", TextData("Artist")) +
                     Id3v2Frame(3, "COMM", CommentData("", "Comment")),
                 256) +
        CbrAudio(4000) + Id3v1Tag({"Title", "Artist", "Album", "2020", "Comment"});
    const std::string ogg = OggFile({"TITLE=Title", "ARTIST=Artist", "ALBUM=Album", "COMMENT=Comment"});
    const std::string wma =
        AsfFile({ValidAsfStream(), AsfContentDescription(u"Title", u"Artist", u"Comment"),
                 AsfExtendedContentDescription({{u"WM/AlbumTitle", 0, AsfString(u"Album")}})}) +
        std::string(4000, '\0');
    for (int i = 0; i < kFileCount; ++i) {
      // The remainder of i by 3 picks the format: 0 MP3, 1 Ogg, 2 WMA, which gives 3334 MP3 files
      // and 3333 of each other.
      const char* extension = i % 3 == 0 ? ".mp3" : i % 3 == 1 ? ".ogg" : ".wma";
      const std::string& bytes = i % 3 == 0 ? mp3 : i % 3 == 1 ? ogg : wma;
      const fs::path path = folder_ / ("file" + std::to_string(i) + extension);
      // The temporary stream is closed at the end of the statement, so each file is complete on
      // disk before any reading.
      std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      paths_.push_back(path.string());
    }
  }
  ~TaggedFiles() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  const std::vector<std::string>& paths() const { return paths_; }

 private:
  fs::path folder_;
  std::vector<std::string> paths_;
};

void BM_ReadTagsOf10000Files(benchmark::State& state) {
  // Made at the first call and kept to program exit; the other benchmark's static makes a second,
  // separate set of 10,000 files.
  static const TaggedFiles files;
  std::size_t filled = 0;
  for (auto _ : state) {
    for (const std::string& path : files.paths()) {
      const orvalin::MediaTags tags = orvalin::ReadAllMediaTags(path);
      // A file counts when any of the three tag entries read is non-empty.
      filled += !tags[2].empty() || !tags[10].empty() || !tags[14].empty();
    }
  }
  // Checked after the loop: every file must have counted in every iteration, or the result is
  // reported as an error.
  if (filled != files.paths().size() * state.iterations()) state.SkipWithError("a file lost its tags");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kFileCount);
}
BENCHMARK(BM_ReadTagsOf10000Files)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One format at a time: the third of the files with that extension.
void BM_ReadTagsByFormat(benchmark::State& state) {
  static const TaggedFiles files;
  // The argument 0, 1 or 2 picks the format, in the same order the files were made.
  const char* extension = state.range(0) == 0 ? ".mp3" : state.range(0) == 1 ? ".ogg" : ".wma";
  std::vector<std::string> paths;
  for (const std::string& path : files.paths()) {
    // The paths are filtered before the timed loop, so only the reading is measured.
    if (path.ends_with(extension)) paths.push_back(path);
  }
  for (auto _ : state) {
    for (const std::string& path : paths) benchmark::DoNotOptimize(orvalin::ReadAllMediaTags(path));
  }
  state.SetLabel(extension);
  // Items are files read: the iterations times the files of this one format.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * paths.size()));
}
BENCHMARK(BM_ReadTagsByFormat)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
