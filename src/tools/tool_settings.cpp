/*
 * Reads and writes the batch renamer's and the hash calculator's sections of the options file
 * through TDataFile. Each public function hands a lambda to one of two wrappers, and each wrapper
 * returns "" on success or the what() text of any std::exception. WithReadFile returns "" without
 * running the lambda when no regular file is at the path; WithSave passes the lambda to
 * SaveDataFile. Section names, keys and value types must match between each Load and its Save, or
 * saved values are not read back.
 */
#include "tools/tool_settings.h"

#include <exception>
#include <filesystem>

#include "storage/data_file.h"
#include "storage/data_file_save.h"

namespace orvalin {

namespace {

constexpr std::string_view kBatchRenameSection = "fBatchRename";
constexpr std::string_view kHashCalculatorSection = "fFileHashCalculator";

// The error_code overload stops a path that cannot be examined from throwing; such a path counts
// as absent.
bool OptionsFileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Runs `body` on the open file; "" or the reason it failed.
template <class Body>
std::string WithReadFile(const std::string& path, Body body) {
  // A missing file is the first-start case: the settings keep their initial values and no error is
  // reported.
  if (!OptionsFileExists(path)) return {};
  try {
    TDataFile file(path, TDataFile::Access::kReadOnly);
    body(file);
    return {};
  } catch (const std::exception& error) {
    // When a read throws partway through, the fields assigned before the throw keep their new
    // values.
    return error.what();
  }
}

template <class Body>
std::string WithSave(const std::string& path, Body body) {
  try {
    // Any exception from SaveDataFile or from the body becomes the returned text.
    SaveDataFile(path, body);
    return {};
  } catch (const std::exception& error) {
    return error.what();
  }
}

}  // namespace

std::string LoadBatchRenameSettings(const std::string& options_path, BatchRenameSettings& settings) {
  return WithReadFile(options_path, [&](TDataFile& file) {
    // Each default applies only to a key missing from a file that exists; with no file at all, the
    // struct's own initial values stay.
    settings.case_rule = file.ReadInteger(kBatchRenameSection, "cb_ActionName", 0);
    settings.start_number = file.ReadInteger(kBatchRenameSection, "se_Num", 1);
    settings.folder = file.ReadWideString(kBatchRenameSection, "vecPicPath", "");
    settings.template_text = file.ReadWideString(kBatchRenameSection, "cb_TemplateText", "*");
  });
}

std::string SaveBatchRenameSettings(const std::string& options_path, const BatchRenameSettings& settings) {
  return WithSave(options_path, [&](TDataFile& file) {
    file.WriteInteger(kBatchRenameSection, "cb_ActionName", settings.case_rule);
    file.WriteInteger(kBatchRenameSection, "se_Num", settings.start_number);
    file.WriteWideString(kBatchRenameSection, "vecPicPath", settings.folder);
    file.WriteWideString(kBatchRenameSection, "cb_TemplateText", settings.template_text);
  });
}

std::string LoadHashCalculatorSettings(const std::string& options_path, HashCalculatorSettings& settings) {
  return WithReadFile(options_path, [&](TDataFile& file) {
    settings.file_name = file.ReadWideString(kHashCalculatorSection, "edFilename", "");
    // One row table drives both load and save, so row_texts[i] and checked[i] are always stored
    // under the keys of rows[i].
    const auto& rows = HashCalculatorRows();
    for (int i = 0; i < kHashCalculatorRowCount; ++i)
      settings.row_texts[i] = file.ReadWideString(kHashCalculatorSection, rows[i].key, "");
    for (int i = 0; i < kHashCalculatorRowCount; ++i)
      settings.checked[i] = file.ReadBool(kHashCalculatorSection, rows[i].check_key, true);
    file.ReadStrings(kHashCalculatorSection, "FilenameWStrings", settings.history);
    // A stored list longer than kHashHistoryLimit is cut to its first kHashHistoryLimit entries as
    // read.
    if (settings.history.size() > kHashHistoryLimit) settings.history.resize(kHashHistoryLimit);
  });
}

std::string SaveHashCalculatorSettings(const std::string& options_path,
                                       const HashCalculatorSettings& settings) {
  return WithSave(options_path, [&](TDataFile& file) {
    file.WriteWideString(kHashCalculatorSection, "edFilename", settings.file_name);
    const auto& rows = HashCalculatorRows();
    for (int i = 0; i < kHashCalculatorRowCount; ++i)
      file.WriteWideString(kHashCalculatorSection, rows[i].key, settings.row_texts[i]);
    for (int i = 0; i < kHashCalculatorRowCount; ++i)
      file.WriteBool(kHashCalculatorSection, rows[i].check_key, settings.checked[i]);
    file.WriteStrings(kHashCalculatorSection, "FilenameWStrings", settings.history);
  });
}

}  // namespace orvalin
