/*
 * Provides the built-in table of twelve title-and-mask presets and turns any preset array into the
 * ordered entries of the presets popup. The table is a function-local static: it is built on the
 * first call and then returned by reference, so every caller shares one object.
 */
#include "storage/presets.h"

namespace orvalin {

const Presets& BuiltInPresets() {
  // The local static is initialised once, and C++ makes that first initialisation thread-safe.
  static const Presets presets = {{
      {"Graphics files",
       "*.jpeg;*.jpg;*.jpe;*.jp2;*.gif;*.bmp;*.pcx;*.png;*.tif;*.tiff;*.dib;*.ico;*.bmp;*.wmf;*.emf;*.tga;*."
       "psd;"
       "*.rle"},
      {"Audio files", "*.wav;*.mp3;*.midi;*.mid;*.ogg;*.wma;*.rmi;*.snd;*.ac3;*.aac"},
      {"Video files", "*.mkv;*.avi;*.mpeg;*.mpg;*.wmv;*.m1v;*.m2v;*.mp1;*.mp2;*.mpv2;*.mp2v;*.divx"},
      {"Archives", "*.zip;*.7z;*.rar;*.arj;*.gz;*.bz2;*.ha;*.ain;*.tar;*.cab;*.ace;*.uc2"},
      {"Executable files", "*.exe;*.dll;*.scr;*.cmd;*.bat"},
      {"MS Office files",
       "*.doc;*.docx;*.docm;*.dot;*.dotx;*.dotm;*.rtf;*.xl;*.xls;*.xlsx;*.xlsm;*.xlsb;*.xla;*.xlam;*.xlt;*."
       "xlm;"
       "*.xlc;*.xlw;*.ppt;*.pps;*.pot"},
      {"Custom 7", "*.*"},
      {"Custom 8", "*.*"},
      {"Custom 9", "*.*"},
      {"Custom 10", "*.*"},
      {"Custom 11", "*.*"},
      {"Custom 12", "*.*"},
  }};
  return presets;
}

std::vector<PresetMenuItem> PresetMenuItems(const Presets& presets, std::string_view all_files_caption,
                                            std::string_view customize_caption) {
  using Kind = PresetMenuItem::Kind;
  // The leading entry takes its mask from kAllFilesMask rather than from a preset. Separators
  // carry an empty caption and an empty mask.
  std::vector<PresetMenuItem> items{
      {Kind::kAllFiles, std::string(all_files_caption), std::string(kAllFilesMask)},
      {Kind::kSeparator, "", ""}};
  // Presets are added in array order. With kPresetCount at 12, the result always holds 16 items.
  for (const Preset& preset : presets) items.push_back({Kind::kPreset, preset.title, preset.mask});
  items.push_back({Kind::kSeparator, "", ""});
  items.push_back({Kind::kCustomize, std::string(customize_caption), ""});
  return items;
}

}  // namespace orvalin
