// What a similar-music search remembers of a file between searches
// (cache/file_entry_memory.h): the format, length, bitrate, sample rate,
// channels and fingerprint of a decoded recording, or the reason a file was
// skipped. Files that are no audio are probed again (cheap), not remembered.
// Plain functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "music/music_decoder.h"

namespace orvalin {

// "MUS1": outside the hash engine's ids (257-277); a new fingerprint takes a new one.
inline constexpr std::uint32_t kMusicCacheAlgorithm = 0x4D555331;

// The bytes an entry keeps ("" for a result not kept), and back (none for
// bytes that are not an entry).
std::string EncodeMusicEntry(const MusicReadResult& result);
std::optional<MusicReadResult> DecodeMusicEntry(std::string_view bytes);

}  // namespace orvalin
