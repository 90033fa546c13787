// The tools' sections of the options file: "fBatchRename" (batch renamer)
// and "fFileHashCalculator" (hash calculator). Each is read when its window
// opens, only when the options file exists, and written when it closes,
// keeping every other record of the file.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/hash_calculator.h"

namespace orvalin {

struct BatchRenameSettings {
  int case_rule = 0;
  int start_number = 1;
  std::string folder;                        // vecPicPath
  std::string template_text{"image_#####"};  // the text at first start
};

struct HashCalculatorSettings {
  std::string file_name;  // edFilename
  std::array<std::string, kHashCalculatorRowCount> row_texts;
  std::array<bool, kHashCalculatorRowCount> checked;  // all on by default
  std::vector<std::string> history;                   // FilenameWStrings, newest first
  HashCalculatorSettings() { checked.fill(true); }
};

// Loads return "" or the reason the file could not be read (the settings
// then keep the values read so far); a missing file is not an error and
// changes nothing. Saves return "" or the reason; the file is then unchanged.
std::string LoadBatchRenameSettings(const std::string& options_path, BatchRenameSettings& settings);
std::string SaveBatchRenameSettings(const std::string& options_path, const BatchRenameSettings& settings);
std::string LoadHashCalculatorSettings(const std::string& options_path, HashCalculatorSettings& settings);
std::string SaveHashCalculatorSettings(const std::string& options_path,
                                       const HashCalculatorSettings& settings);

}  // namespace orvalin
