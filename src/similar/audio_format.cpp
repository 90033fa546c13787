/*
 * Keeps one constant table giving each listed AudioFormat its display name and lossless flag.
 * Every lookup goes through Find, a linear search by the format field, so the table's order does
 * not matter. A value missing from the table gets a fallback: "other", none, or false.
 */
#include "similar/audio_format.h"

#include <algorithm>
#include <iterator>

namespace orvalin {
namespace {

struct FormatEntry {
  AudioFormat format;
  std::string_view name;
  bool lossless;
};

// Each enumerator appears once here. A format added to the enum but not here is named "other" and
// is rejected when read back by number.
constexpr FormatEntry kFormats[] = {
    {AudioFormat::kOther, "other", false},
    {AudioFormat::kMp3, "MP3", false},
    {AudioFormat::kVorbis, "Vorbis", false},
    {AudioFormat::kOpus, "Opus", false},
    {AudioFormat::kFlac, "FLAC", true},
    {AudioFormat::kAac, "AAC", false},
    {AudioFormat::kPcm, "PCM", true},
    {AudioFormat::kWma, "WMA", false},
    {AudioFormat::kWmaLossless, "WMA Lossless", true},
    {AudioFormat::kAlac, "ALAC", true},
    {AudioFormat::kApe, "APE", true},
    {AudioFormat::kWavPack, "WavPack", true},
    {AudioFormat::kAc3, "AC-3", false},
    {AudioFormat::kMp2, "MP2", false},
};

const FormatEntry* Find(AudioFormat format) {
  const auto* found = std::find_if(std::begin(kFormats), std::end(kFormats),
                                   [&](const FormatEntry& entry) { return entry.format == format; });
  // Null for any value not in the table, such as a byte cast from a stored number above 13.
  return found == std::end(kFormats) ? nullptr : found;
}

}  // namespace

std::string_view AudioFormatName(AudioFormat format) {
  const FormatEntry* entry = Find(format);
  return entry != nullptr ? entry->name : "other";
}

// Takes a raw byte, such as one read from the cache. 13 gives kMp2, 14 gives none.
std::optional<AudioFormat> AudioFormatFromNumber(std::uint8_t number) {
  const FormatEntry* entry = Find(static_cast<AudioFormat>(number));
  if (entry == nullptr) return std::nullopt;
  return entry->format;
}

bool IsLosslessAudioFormat(AudioFormat format) {
  const FormatEntry* entry = Find(format);
  // A value not in the table counts as lossy.
  return entry != nullptr && entry->lossless;
}

}  // namespace orvalin
