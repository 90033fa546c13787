// The settings records of a project file, in the order they are written and
// read: every record after the two result lists and the named files. One
// walk over this table serves saving, loading and listing, so the three can
// never disagree about a name, a kind, an order or a default.
#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"
#include "storage/project.h"

namespace orvalin {

// A loaded Integer below `minimum` becomes `replacement`.
struct IntegerFloor {
  int minimum = INT_MIN;
  int replacement = 0;
};

// Receives each record with the project's value and the load default. A
// visitor that loads stores into `value`; one that saves or lists only reads it.
class ProjectSettingVisitor {
 public:
  virtual ~ProjectSettingVisitor() = default;
  virtual void Bool(std::string_view section, std::string_view key, bool& value, bool fallback) = 0;
  virtual void Integer(std::string_view section, std::string_view key, int& value, int fallback,
                       IntegerFloor floor) = 0;
  virtual void Float(std::string_view section, std::string_view key, double& value, double fallback) = 0;
  virtual void String(std::string_view section, std::string_view key, std::string& value,
                      std::string_view fallback) = 0;
  virtual void WideString(std::string_view section, std::string_view key, std::string& value,
                          std::string_view fallback) = 0;
  virtual void Strings(std::string_view section, std::string_view key, std::vector<std::string>& value) = 0;
};

// `now` is the default of the two dates.
void VisitProjectSettings(ProjectSettings& settings, ProjectSettingVisitor& visitor, DateTime now);

// Section and key names of the records before the settings.
inline constexpr std::string_view kSearchedSection = "vstData1";
inline constexpr std::string_view kSearchedKey = "vstFilesSearched";
inline constexpr std::string_view kDuplicatesSection = "vstData2";
inline constexpr std::string_view kDuplicatesKey = "vstFilesDuplicates";
inline constexpr std::string_view kMainSection = "fMain";
// The folder groups, a record older readers skip (storage/folder_rows.h).
inline constexpr std::string_view kFoldersSection = "vstFolders";
inline constexpr std::string_view kFoldersKey = "Rows";
inline constexpr std::string_view kNamedFilesKey = "SL_Files";
inline constexpr std::string_view kNamedMarksKey = "SL_FilesCh";

}  // namespace orvalin
