/*
 * Loads and saves the main window's options as records of one section of a TDataFile, and picks a
 * look name from the caller's list of installed looks. LoadOptions reads every record with a
 * fallback, so a record the file lacks takes its default, while a file that does not exist only
 * sets the first-start look and the maximized state. LoadOptionsSettingDamageAside wraps
 * LoadOptions for start-up and turns a DataFileError into a message for the user. SaveOptions
 * writes the same records through SaveDataFile's callback. Loader and saver both build the preset
 * keys with PresetKey, so the two must keep using the same stems.
 */
#include "storage/options.h"

#include <algorithm>
#include <filesystem>

#include "storage/damaged_file.h"
#include "storage/data_file.h"
#include "storage/data_file_save.h"

namespace orvalin {
namespace {

constexpr std::string_view kSection = kOptionsSection;

// Keys are numbered from one. Index 0 with the stem "pm_Preset_Hint" gives "pm_Preset_Hint1", and
// index 11 gives "pm_Preset_Hint12".
std::string PresetKey(std::string_view stem, int index) {
  return std::string(stem) + std::to_string(index + 1);
}

}  // namespace

std::string SelectLook(std::string_view current, std::string_view requested,
                       const std::vector<std::string>& available_looks) {
  // kPlainLook is accepted even when it is missing from available_looks; any other name must match
  // an entry exactly. For example, current "Dream" with a requested name absent from the list
  // returns "Dream".
  const bool known = requested == kPlainLook || std::find(available_looks.begin(), available_looks.end(),
                                                          requested) != available_looks.end();
  return std::string(known ? requested : current);
}

void LoadOptions(const std::string& path, Options& options, const std::vector<std::string>& available_looks) {
  std::error_code ignored;
  // The error_code overload returns false instead of throwing, so a path that cannot be checked is
  // handled like a missing file.
  if (!std::filesystem::exists(path, ignored)) {
    // If kFirstStartLook is not installed, SelectLook leaves the current theme in place.
    options.theme = SelectLook(options.theme, kFirstStartLook, available_looks);
    options.maximized = true;
    return;
  }
  // A read further down may throw partway through, and every field assigned before that point
  // keeps its new value.
  TDataFile file(path, TDataFile::Access::kReadOnly);
  options.theme =
      SelectLook(options.theme, file.ReadString(kSection, "Theme", kMissingThemeLook), available_looks);
  options.language_path = file.ReadWideString(kSection, "LangStr", "");
  // Each preset falls back to the built-in preset at the same index, so a file that lacks preset
  // 5's records still gets the built-in mask and title for it.
  const Presets& built_in = BuiltInPresets();
  for (int i = 0; i < kPresetCount; ++i) {
    options.presets[i].mask = file.ReadWideString(kSection, PresetKey("pm_Preset_Hint", i), built_in[i].mask);
  }
  for (int i = 0; i < kPresetCount; ++i) {
    options.presets[i].title =
        file.ReadWideString(kSection, PresetKey("pm_Preset_Caption", i), built_in[i].title);
  }
  options.current_project = file.ReadWideString(kSection, "CurrentProject", "");
  file.ReadStrings(kSection, "MRU_WSL", options.recent_projects);
  // When the file exists but has no Maximized record, this gives false; only a missing file yields
  // true.
  options.maximized = file.ReadBool(kSection, "Maximized", false);
  options.verify_contents = file.ReadBool(kSection, "cbVerifyContents", true);
  options.delete_to_trash = file.ReadBool(kSection, "cbDelToRecycleBin", true);
  options.selection_rules = file.ReadWideString(kSection, "SelectionRules", "first");
  options.mark_after_search = file.ReadBool(kSection, "cbMarkAfterSearch", true);
  options.remember_digests = file.ReadBool(kSection, "cbRememberDigests", true);
}

std::string LoadOptionsSettingDamageAside(const std::string& path, Options& options,
                                          const std::vector<std::string>& available_looks) {
  try {
    LoadOptions(path, options, available_looks);
    return {};
  } catch (const DataFileError& error) {
    // The text is taken before the file is moved, so it describes the failure itself.
    std::string message = error.what();
    // Errors of any other kind leave the file where it is and are only reported.
    if (error.kind() == DataFileErrorKind::kDamaged) {
      const std::string aside = SetAsideDamagedFile(path);
      // An empty result from SetAsideDamagedFile adds nothing, and the message then names no kept
      // copy.
      if (!aside.empty()) message += "\nThe damaged file was kept as " + aside + ".";
    }
    return message;
  }
}

void SaveOptions(const std::string& path, const Options& options) {
  // Everything is written inside the callback that SaveDataFile runs, and the records are written
  // in the order of these calls, which differs from the order LoadOptions reads them in.
  SaveDataFile(path, [&](TDataFile& file) {
    file.WriteString(kSection, "Theme", options.theme);
    file.WriteBool(kSection, "Maximized", options.maximized);
    file.WriteWideString(kSection, "LangStr", options.language_path);
    file.WriteWideString(kSection, "CurrentProject", options.current_project);
    for (int i = 0; i < kPresetCount; ++i) {
      file.WriteWideString(kSection, PresetKey("pm_Preset_Hint", i), options.presets[i].mask);
    }
    for (int i = 0; i < kPresetCount; ++i) {
      file.WriteWideString(kSection, PresetKey("pm_Preset_Caption", i), options.presets[i].title);
    }
    file.WriteStrings(kSection, "MRU_WSL", options.recent_projects);
    file.WriteBool(kSection, "cbVerifyContents", options.verify_contents);
    file.WriteBool(kSection, "cbDelToRecycleBin", options.delete_to_trash);
    file.WriteWideString(kSection, "SelectionRules", options.selection_rules);
    file.WriteBool(kSection, "cbMarkAfterSearch", options.mark_after_search);
    file.WriteBool(kSection, "cbRememberDigests", options.remember_digests);
  });
}

}  // namespace orvalin
