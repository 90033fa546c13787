#include "tags/media_tags.h"

#include <algorithm>

namespace orvalin {
namespace {

constexpr std::array<std::string_view, kMediaTagCount> kLabels = {
    "Artist MP3v1", "Album MP3v1", "Title MP3v1", "Comment MP3v1",  //
    "Artist MP3v2", "Album MP3v2", "Title MP3v2", "Comment MP3v2",  //
    "Artist WMA",   "Album WMA",   "Title WMA",   "Comment WMA",    //
    "Artist OGG",   "Album OGG",   "Title OGG",   "Comment OGG",
};

bool AnyOf(const std::array<bool, kMediaTagCount>& choices, std::size_t first, std::size_t count) {
  return std::any_of(choices.begin() + first, choices.begin() + first + count, [](bool on) { return on; });
}

}  // namespace

void MediaTags::Clear() {
  for (std::string& value : strings) value.clear();
}

std::string_view MediaTagLabel(std::size_t index) { return index < kLabels.size() ? kLabels[index] : ""; }

WantedTagSources WantedSourcesForChoices(const std::array<bool, kMediaTagCount>& choices) {
  return {AnyOf(choices, 0, 8), AnyOf(choices, 8, 4), AnyOf(choices, 12, 4)};
}

void ReadMediaTags(const std::string& path, WantedTagSources wanted, MediaTags& tags) {
  // Readers arrive in the following commits.
  (void)path;
  (void)wanted;
  (void)tags;
}

MediaTags ReadAllMediaTags(const std::string& path) {
  MediaTags tags;
  ReadMediaTags(path, WantedTagSources::All(), tags);
  return tags;
}

}  // namespace orvalin
