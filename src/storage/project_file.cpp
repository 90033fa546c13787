/*
 * Saves and loads a Project as records of a TDataFile. Settings pass through one walk,
 * VisitProjectSettings, with SettingWriter on save and SettingReader on load, so each record and
 * its fallback is listed in one place. The result lists travel as streams, the named files as two
 * parallel string lists, and the Linked flags as lists of row numbers. Loading fills a staged
 * Project and moves it into the caller's project only after every read has succeeded, so a throw
 * leaves the caller's project untouched.
 */
#include "storage/project_file.h"

#include <cstdlib>

#include "storage/data_file.h"
#include "storage/data_file_save.h"
#include "storage/folder_rows.h"
#include "storage/project_settings.h"
#include "storage/result_list_stream.h"

namespace orvalin {
namespace {

// Every override writes the current value and discards the fallback and the floor it receives.
class SettingWriter final : public ProjectSettingVisitor {
 public:
  explicit SettingWriter(TDataFile& file) : file_(file) {}
  void Bool(std::string_view s, std::string_view k, bool& value, bool) override {
    file_.WriteBool(s, k, value);
  }
  void Integer(std::string_view s, std::string_view k, int& value, int, IntegerFloor) override {
    file_.WriteInteger(s, k, value);
  }
  void Float(std::string_view s, std::string_view k, double& value, double) override {
    file_.WriteFloat(s, k, value);
  }
  void String(std::string_view s, std::string_view k, std::string& value, std::string_view) override {
    file_.WriteString(s, k, value);
  }
  void WideString(std::string_view s, std::string_view k, std::string& value, std::string_view) override {
    file_.WriteWideString(s, k, value);
  }
  void Strings(std::string_view s, std::string_view k, std::vector<std::string>& value) override {
    file_.WriteStrings(s, k, value);
  }

 private:
  TDataFile& file_;
};

// Every override replaces the value with the file's record, or with the fallback when the record
// is missing.
class SettingReader final : public ProjectSettingVisitor {
 public:
  explicit SettingReader(TDataFile& file) : file_(file) {}
  void Bool(std::string_view s, std::string_view k, bool& value, bool fallback) override {
    value = file_.ReadBool(s, k, fallback);
  }
  void Integer(std::string_view s, std::string_view k, int& value, int fallback,
               IntegerFloor floor) override {
    value = file_.ReadInteger(s, k, fallback);
    // The floor applies to fallbacks too. For example, with a floor of minimum 1 and replacement
    // 5, a stored 0 becomes 5.
    if (value < floor.minimum) value = floor.replacement;
  }
  void Float(std::string_view s, std::string_view k, double& value, double fallback) override {
    value = file_.ReadFloat(s, k, fallback);
  }
  void String(std::string_view s, std::string_view k, std::string& value,
              std::string_view fallback) override {
    value = file_.ReadString(s, k, fallback);
  }
  void WideString(std::string_view s, std::string_view k, std::string& value,
                  std::string_view fallback) override {
    value = file_.ReadWideString(s, k, fallback);
  }
  void Strings(std::string_view s, std::string_view k, std::vector<std::string>& value) override {
    // The list is filled in place through the reference.
    file_.ReadStrings(s, k, value);
  }

 private:
  TDataFile& file_;
};

// Marks are matched by position in the original paths list, not by position among the rows kept. A
// path whose record is skipped therefore still uses up its mark, and a marks list shorter than
// paths leaves the extra rows unmarked.
SearchFileList RebuildNamedFiles(const std::vector<std::string>& paths,
                                 const std::vector<std::string>& marks) {
  SearchFileList rows;
  std::int32_t count = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::optional<TSearchFilesData> record = MakeNamedFileRecord(paths[i], count);
    if (!record) continue;
    rows.push_back({std::move(*record), i < marks.size() && marks[i] == "1"});
  }
  return rows;
}

// The "Linked" status has no field in the rows' node records, whose layout is
// fixed; it is kept as the numbers of the linked rows in records of its own,
// which older readers skip.
constexpr std::string_view kLinkedSearchedKey = "LinkedSearchedRows";
constexpr std::string_view kLinkedDuplicatesKey = "LinkedDuplicateRows";

template <class Rows>
std::vector<std::string> LinkedRowNumbers(const Rows& rows) {
  // Row numbers are zero-based and written as decimal text. Rows 0 and 3 linked give {"0", "3"}.
  std::vector<std::string> numbers;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].Data.Linked) numbers.push_back(std::to_string(i));
  }
  return numbers;
}

template <class Rows>
void ApplyLinkedRows(Rows& rows, const std::vector<std::string>& numbers) {
  for (const std::string& number : numbers) {
    char* end = nullptr;
    // Only an entry made entirely of digits and below the row count takes effect. Entries like "",
    // "12x" or "99" for 10 rows are ignored, and "-1" wraps to a huge value that the range check
    // rejects.
    const unsigned long long row = std::strtoull(number.c_str(), &end, 10);
    if (end != number.c_str() && *end == '\0' && row < rows.size()) rows[row].Data.Linked = true;
  }
}

}  // namespace

void SaveProjectFile(const std::string& path, const Project& project,
                     const std::function<bool()>& stop_requested) {
  SaveDataFile(
      path,
      [&](TDataFile& file) {
        // The streams are written first, then the named files, the settings and the Linked
        // numbers.
        file.WriteStream(kSearchedSection, kSearchedKey, SaveSearchFileList(project.searched));
        file.WriteStream(kDuplicatesSection, kDuplicatesKey, SaveDuplicateFileList(project.duplicates));
        std::vector<std::string> paths;
        std::vector<std::string> marks;
        for (const SearchFileRow& row : project.named) {
          paths.push_back(row.Data.FullPath.str());
          marks.emplace_back(row.Marked ? "1" : "0");
        }
        file.WriteStrings(kMainSection, kNamedFilesKey, paths);
        file.WriteStrings(kMainSection, kNamedMarksKey, marks);
        ProjectSettings settings = project.settings;  // the walk is shared with the loader, which writes
        SettingWriter writer(file);
        // The load runs this same walk with NowLocal() in this place; SettingWriter discards every
        // fallback it receives.
        VisitProjectSettings(settings, writer, 0);
        file.WriteStrings(kMainSection, kLinkedSearchedKey, LinkedRowNumbers(project.searched));
        file.WriteStrings(kMainSection, kLinkedDuplicatesKey, LinkedRowNumbers(project.duplicates));
        // Without folder groups the file stays as older versions wrote it.
        if (project.folders.empty()) {
          // Records of other names in an existing file survive a save, so without this delete,
          // groups from an earlier save would come back on the next load.
          file.DeleteRecord(kFoldersSection, kFoldersKey);
        } else {
          file.WriteStream(kFoldersSection, kFoldersKey, SaveFolderGroupList(project.folders));
        }
      },
      stop_requested);
}

void LoadProjectFile(const std::string& path, Project& project) {
  TDataFile file(path, TDataFile::Access::kReadOnly);
  Project staged;
  std::string stream;
  // A missing list record reads as an empty stream, which the reader refuses.
  if (file.ReadStream(kSearchedSection, kSearchedKey, stream) < 0) stream.clear();
  staged.searched = LoadSearchFileList(stream);
  // The stream still holds the searched list's bytes here. Clearing it on a missing record keeps
  // those bytes from being parsed as duplicates.
  if (file.ReadStream(kDuplicatesSection, kDuplicatesKey, stream) < 0) stream.clear();
  staged.duplicates = LoadDuplicateFileList(stream);
  // The stream is reset before it is reused for the folder-group record.
  stream = std::string();

  std::vector<std::string> paths;
  std::vector<std::string> marks;
  file.ReadStrings(kMainSection, kNamedFilesKey, paths);
  file.ReadStrings(kMainSection, kNamedMarksKey, marks);
  staged.named = RebuildNamedFiles(paths, marks);

  // The staged settings start as a copy of the caller's, so the walk below overwrites only the
  // fields it visits.
  staged.settings = project.settings;  // keeps what project files do not store
  SettingReader reader(file);
  VisitProjectSettings(staged.settings, reader, NowLocal());
  std::vector<std::string> linked;
  file.ReadStrings(kMainSection, kLinkedSearchedKey, linked);
  ApplyLinkedRows(staged.searched, linked);
  // The vector is cleared so that numbers from the searched record cannot carry over into the
  // duplicates list.
  linked.clear();
  file.ReadStrings(kMainSection, kLinkedDuplicatesKey, linked);
  ApplyLinkedRows(staged.duplicates, linked);
  // Files saved before folder groups existed have no such record.
  if (file.ReadStream(kFoldersSection, kFoldersKey, stream) >= 0)
    staged.folders = LoadFolderGroupList(stream);
  // This is the only write to the caller's project, and it happens after every read has passed.
  project = std::move(staged);
}

}  // namespace orvalin
