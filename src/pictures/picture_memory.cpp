/*
 * Turns a picture read's result into the bytes a cache entry keeps and back, and puts that
 * translation in front of a FileEntryMemory: Recall asks the entries for each file state and
 * decodes what they hold, and Remember encodes the result and passes it on with both states and
 * the read's start time. Only decoded and damaged results with a known format give any bytes;
 * every other result encodes to an empty string.
 */
#include "pictures/picture_memory.h"

namespace orvalin {
namespace {

constexpr char kDecodedEntry = 'P';
constexpr char kDamagedEntry = 'D';

void AppendUint32(std::string& out, std::uint32_t value) {
  // Lowest byte first: 640 (0x280) goes out as 0x80, 0x02, 0, 0.
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
}

std::uint32_t Uint32At(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  // Each char passes through uint8_t first, so a byte of 0x80 or above adds its own value instead
  // of sign-extending into the upper bits.
  for (int i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
  return value;
}

}  // namespace

std::string EncodePictureEntry(const PictureReadResult& result) {
  std::string bytes;
  // With no announced format nothing is kept; the empty string is also under two bytes, so
  // DecodePictureEntry turns it into no entry.
  if (!result.format) return bytes;
  if (result.status == PictureReadStatus::kDecoded) {
    bytes += kDecodedEntry;
    bytes += static_cast<char>(result.format.value());
    // Layout: kind byte, format byte, width at offset 2, height at offset 6, fingerprint from
    // offset 10; DecodePictureEntry reads exactly these offsets.
    AppendUint32(bytes, static_cast<std::uint32_t>(result.picture.width));
    AppendUint32(bytes, static_cast<std::uint32_t>(result.picture.height));
    bytes += EncodeFingerprint(result.picture.fingerprint);
  } else if (result.status == PictureReadStatus::kDamaged) {
    bytes += kDamagedEntry;
    bytes += static_cast<char>(result.format.value());
    // The reason runs to the end of the entry with no length or terminator, so it may be empty.
    bytes += result.reason;
  }
  return bytes;
}

std::optional<PictureReadResult> DecodePictureEntry(std::string_view bytes) {
  if (bytes.size() < 2) return std::nullopt;
  const std::optional<PictureFormat> format = PictureFormatFromNumber(static_cast<std::uint8_t>(bytes[1]));
  if (!format) return std::nullopt;
  PictureReadResult result;
  result.format = format;
  if (bytes[0] == kDamagedEntry) {
    result.status = PictureReadStatus::kDamaged;
    result.reason = std::string(bytes.substr(2));
    return result;
  }
  // A decoded entry must be exactly ten bytes plus the fingerprint; a wrong length, or a kind byte
  // that is neither marker, reads as no entry.
  if (bytes[0] != kDecodedEntry || bytes.size() != 10 + kEncodedFingerprintBytes) return std::nullopt;
  const std::optional<PictureFingerprint> fingerprint = DecodeFingerprint(bytes.substr(10));
  if (!fingerprint) return std::nullopt;
  result.status = PictureReadStatus::kDecoded;
  result.picture = {*format, static_cast<std::int32_t>(Uint32At(bytes, 2)),
                    static_cast<std::int32_t>(Uint32At(bytes, 6)), *fingerprint};
  return result;
}

std::vector<std::optional<PictureReadResult>> PictureMemory::Recall(
    std::span<const DigestedFileState> states) {
  std::vector<std::optional<PictureReadResult>> answers;
  answers.reserve(states.size());
  for (const std::optional<std::string>& found : entries_.Recall(states))
    answers.push_back(found ? DecodePictureEntry(*found) : std::nullopt);
  return answers;
}

void PictureMemory::Remember(const DigestedFileState& before, const DigestedFileState& after,
                             const PictureReadResult& result, std::int64_t read_started_ns) {
  entries_.Remember(before, after, EncodePictureEntry(result), read_started_ns);
}

std::shared_ptr<PictureMemory> OpenUserPictureMemory(const std::string& user_cache_folder,
                                                     std::function<void(const std::string&)> log) {
  const std::string folder = DigestCacheFolder(user_cache_folder);
  if (folder.empty()) return nullptr;
  DigestCacheSettings settings;
  settings.folder = folder;
  settings.log = std::move(log);
  auto memory = std::make_shared<PictureMemory>(std::move(settings));
  // An unknown cache folder and a cache that cannot be opened both give nullptr, so a caller tests
  // one pointer.
  if (!memory->Usable()) return nullptr;
  return memory;
}

}  // namespace orvalin
