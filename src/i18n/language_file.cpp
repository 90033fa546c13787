#include "i18n/language_file.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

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

// Saving through a symbolic link replaces the file it points to, not the link.
fs::path ResolveTarget(const std::string& path) {
  std::error_code error;
  if (fs::is_symlink(path, error)) {
    fs::path resolved = fs::canonical(path, error);
    if (!error) return resolved;
  }
  return fs::path(path);
}

// A new, exclusively created file beside `target`, opened for writing.
std::FILE* CreateTempBeside(const fs::path& target, fs::path& temp_path, std::string& error) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[20];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    temp_path = folder / ("." + target.filename().string() + ".tmp-" + suffix);
    // "x": fail rather than reuse a file that is already there.
    if (std::FILE* file = std::fopen(temp_path.c_str(), "wbx")) return file;
    if (errno != EEXIST) break;
  }
  error = "Cannot create a temporary file in " + folder.string() + ": " + SystemReason(errno);
  return nullptr;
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
  const fs::path target = ResolveTarget(path);
  std::error_code fs_error;
  const bool target_exists = fs::exists(target, fs_error);

  fs::path temp_path;
  std::string error;
  std::FILE* temp = CreateTempBeside(target, temp_path, error);
  if (!temp) return LanguageFileResult::Failure(error);
  // Other records of an existing file survive: the new records go into a copy.
  const bool copied = !target_exists || CopyInto(target, temp, error);
  if (std::fclose(temp) != 0 && copied)
    error = "Cannot write " + temp_path.string() + ": " + SystemReason(errno);
  if (copied && error.empty()) error = WriteRecords(temp_path, file);
  if (error.empty() && target_exists) {
    const fs::perms permissions = fs::status(target, fs_error).permissions();
    if (!fs_error) fs::permissions(temp_path, permissions, fs_error);
  }
  if (error.empty()) {
    fs::rename(temp_path, target, fs_error);
    if (fs_error) error = "Cannot replace " + target.string() + ": " + fs_error.message();
  }
  if (!error.empty()) {
    fs::remove(temp_path, fs_error);
    return LanguageFileResult::Failure(error);
  }
  return {};
}

LanguageFileResult LoadLanguageFile(const std::string& path, LanguageTable& table) {
  LanguageFile file;
  LanguageFileResult result = ReadLanguageFile(path, file);
  if (result) table.Assign(std::move(file.lines));
  return result;
}

}  // namespace orvalin
