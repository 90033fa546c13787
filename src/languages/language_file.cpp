#include "languages/language_file.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "storage/atomic_file_write.h"
#include "storage/data_file.h"

namespace orvalin {

namespace {

namespace fs = std::filesystem;

std::string SystemReason(int error_number) { return std::generic_category().message(error_number); }

// The list is stored as text, where a line break would split a line (and could
// forge another id) and a zero character would end the whole list.
std::string OneLine(std::string line) {
  for (char& c : line) {
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  }
  return line;
}

// Copies the bytes of `source` into `out`; false (with `error`) on failure.
bool CopyInto(const fs::path& source, std::FILE* out, std::string& error) {
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    error = "Cannot read " + source.string() + ": " + SystemReason(errno);
    return false;
  }
  char buffer[64 * 1024];
  while (in) {
    in.read(buffer, sizeof buffer);
    const std::size_t count = static_cast<std::size_t>(in.gcount());
    if (count > 0 && std::fwrite(buffer, 1, count, out) != count) {
      error = "Cannot write a temporary copy of " + source.string() + ": " + SystemReason(errno);
      return false;
    }
  }
  if (in.bad()) {
    error = "Cannot read " + source.string();
    return false;
  }
  return true;
}

// Writes the three records into the data file at `path`; "" on success.
std::string WriteRecords(const fs::path& path, const LanguageFile& file) {
  try {
    TDataFile data(path.string());
    std::vector<std::string> lines;
    lines.reserve(file.lines.size());
    for (const std::string& line : file.lines) lines.push_back(OneLine(line));
    data.WriteWideString(kLanguageSection, kTranslatorNameKey, file.translator_name);
    data.WriteWideString(kLanguageSection, kLanguageTitleKey, file.title);
    data.WriteStrings(kLanguageSection, kLanguageListKey, lines);
    data.Flush();
    if (data.WriteFailed()) return "Cannot write " + path.string() + ": " + data.WriteError();
    return {};
  } catch (const std::exception& failure) {
    return failure.what();
  }
}

}  // namespace

LanguageFileResult ReadLanguageFile(const std::string& path, LanguageFile& file) {
  // A folder opens like an empty file on Linux and would read as a language without texts.
  std::error_code fs_error;
  if (fs::is_directory(path, fs_error))
    return LanguageFileResult::Failure(path + ": is a folder, not a language file");
  try {
    TDataFile data(path, TDataFile::Access::kReadOnly);
    LanguageFile read;
    read.translator_name = data.ReadWideString(kLanguageSection, kTranslatorNameKey, "");
    read.title = data.ReadWideString(kLanguageSection, kLanguageTitleKey, "");
    data.ReadStrings(kLanguageSection, kLanguageListKey, read.lines);
    file = std::move(read);
    return {};
  } catch (const std::exception& failure) {
    return LanguageFileResult::Failure(failure.what());
  }
}

LanguageFileResult WriteLanguageFile(const std::string& path, const LanguageFile& file) {
  try {
    WriteFileAtomically(path, [&](const std::string& temp_path) {
      // Other records of an existing file survive: the new records go into a copy.
      std::error_code fs_error;
      if (fs::exists(path, fs_error)) {
        std::FILE* temp = std::fopen(temp_path.c_str(), "wb");
        std::string error = temp ? "" : "Cannot write " + temp_path + ": " + SystemReason(errno);
        if (temp && !CopyInto(path, temp, error)) error = error.empty() ? "Cannot copy " + path : error;
        if (temp && std::fclose(temp) != 0 && error.empty())
          error = "Cannot write " + temp_path + ": " + SystemReason(errno);
        if (!error.empty()) throw FileWriteError(error);
      }
      const std::string error = WriteRecords(temp_path, file);
      if (!error.empty()) throw FileWriteError(error);
    });
    return {};
  } catch (const std::exception& failure) {
    return LanguageFileResult::Failure(failure.what());
  }
}

LanguageFileResult LoadLanguageFile(const std::string& path, LanguageTable& table) {
  LanguageFile file;
  LanguageFileResult result = ReadLanguageFile(path, file);
  if (result) table.Assign(std::move(file.lines));
  return result;
}

}  // namespace orvalin
