// The options file options.ini (a TDataFile, section fMain): the look, the
// window state, the language, the current project, the presets and the
// recent-projects list. Read once at start-up, written once when the main
// window closes; in between the values live in an Options object owned by the
// main window. The tool windows keep their own sections in the same file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "storage/presets.h"

namespace orvalin {

inline constexpr std::string_view kOptionsFileName = "options.ini";
inline constexpr std::string_view kOptionsSection = "fMain";

// Looks named by the options file.
inline constexpr std::string_view kPlainLook = "Default";
inline constexpr std::string_view kFirstStartLook = "Office 2007 Blue";
inline constexpr std::string_view kMissingThemeLook = "Dream";

struct Options {
  std::string theme{kPlainLook};  // name of the current look
  bool maximized = false;
  std::string language_path;  // empty: the built-in English table
  std::string current_project;
  Presets presets = BuiltInPresets();
  std::vector<std::string> recent_projects;  // newest first
  // Removing files: compare whole files with the kept copy first; send
  // deleted files to the trash; the selection rules last used, as
  // SelectionRulesText writes them.
  bool verify_contents = true;
  bool delete_to_trash = true;
  std::string selection_rules = "first";
  // A finished search marks by those rules; off: it marks nothing.
  bool mark_after_search = true;
  // Searches keep the digests of unchanged files in the user's cache folder.
  bool remember_digests = true;
};

// Applies the options file at `path` to `options`. Without a file the look
// becomes kFirstStartLook, the window maximized, and nothing else changes (no
// file is made). A record that is missing gets its default: the `Theme`
// record's is kMissingThemeLook; `LangStr` and `CurrentProject` become empty.
// The look is chosen through SelectLook against `available_looks`.
// Throws DataFileError (kind kDamaged) on a damaged file; values read before
// the damage keep their new values.
void LoadOptions(const std::string& path, Options& options, const std::vector<std::string>& available_looks);

// LoadOptions for the program's start, which goes on whatever the file holds.
// Never throws a file error: it returns what to tell the user ("" when the
// load went well). A damaged file keeps what was read before the damage and is
// moved aside (SetAsideDamagedFile), or it would refuse every later save of
// the options; the text then names where the old bytes were kept.
std::string LoadOptionsSettingDamageAside(const std::string& path, Options& options,
                                          const std::vector<std::string>& available_looks);

// Writes every options record in its fixed order, replacing earlier ones and
// keeping the records of other sections. The file is replaced in one piece.
// Throws DataFileError or FileWriteError when it cannot be written.
void SaveOptions(const std::string& path, const Options& options);

// The look after asking for `requested`: unchanged when it is not among
// `available_looks` (kPlainLook is always available).
std::string SelectLook(std::string_view current, std::string_view requested,
                       const std::vector<std::string>& available_looks);

}  // namespace orvalin
