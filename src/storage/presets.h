// The twelve editable file-mask presets and the fixed "All files" entry. A
// preset's title is user data (never translated); its mask is a list of
// wildcard patterns separated by ";".
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

struct Preset {
  std::string title;
  std::string mask;
  bool operator==(const Preset&) const = default;
};

inline constexpr int kPresetCount = 12;
using Presets = std::array<Preset, kPresetCount>;

// The mask of the fixed entry shown with TextId::kAllFilesPreset "All files (*.*)".
inline constexpr std::string_view kAllFilesMask = "*.*";

// The titles and masks a fresh installation starts with.
const Presets& BuiltInPresets();

// One entry of the "Presets" popup of the mask box. Choosing an entry with a
// mask puts the mask into the mask box and marks the project modified.
struct PresetMenuItem {
  enum class Kind { kAllFiles, kSeparator, kPreset, kCustomize };
  Kind kind;
  std::string caption;
  std::string mask;  // the item's hint; empty for separators and Customize
};

// In order: "All files" (TextId::kAllFilesPreset), a separator, the twelve presets
// (title as caption, mask as hint), a separator, "Customize ..." (text 39).
std::vector<PresetMenuItem> PresetMenuItems(const Presets& presets, std::string_view all_files_caption,
                                            std::string_view customize_caption);

}  // namespace orvalin
