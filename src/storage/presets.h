// The twelve editable file-mask presets and the fixed "All files" entry. A
// preset's title is user data (never translated); its mask is a list of
// wildcard patterns separated by ";".
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace orvalin {

struct Preset {
  std::string title;
  std::string mask;
  bool operator==(const Preset&) const = default;
};

inline constexpr int kPresetCount = 12;
using Presets = std::array<Preset, kPresetCount>;

// The mask of the fixed entry shown with language text 40 "All files (*.*)".
inline constexpr std::string_view kAllFilesMask = "*.*";

// The titles and masks a fresh installation starts with.
const Presets& BuiltInPresets();

}  // namespace orvalin
