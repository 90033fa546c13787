// SettingsPage: the "Settings" page of the main window: match choices with
// the tag tabs, file masks with the presets button, date, size and attribute
// filters, the named-files list and the start button. It turns its controls
// into SearchCriteria and tells the main window about every change.
// The named-files rows live here. GUI thread only.
#pragma once

#include <QWidget>
#include <array>

#include "search/file_records.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace orvalin {
class LanguageTable;
struct ProjectSettings;
}  // namespace orvalin

namespace orvalin::gui {

class ResultListView;
class ResultTableModel;
class UserPrompts;

struct SettingsControls {
  QCheckBox* match_name;      // cbFileName
  QCheckBox* match_size;      // cbFileSize
  QCheckBox* match_contents;  // cbContents
  QCheckBox* match_all;       // cbMatchAllCriteria: every checked criterion must hold
  QComboBox* algorithm;       // cbContentsType
  QComboBox* content_limit;   // cbContentsSize
  std::array<QCheckBox*, kTagCount> tags;
  QPushButton* tags_reset;  // btnTagsReset
  QLineEdit* mask;          // edFileMask
  QToolButton* presets;     // the "Presets" button of edFileMask
  QCheckBox* use_date;      // cbUseFilterOnDate
  QComboBox* date_access;   // cbDateFilterFileAccess
  QComboBox* date_kind;     // cbDateFilterKind
  QDateTimeEdit* date1;
  QDateTimeEdit* date2;
  QCheckBox* use_size;       // cbUseFilterOnSize
  QComboBox* size_relation;  // cbFilterOnSize
  QSpinBox* size_limit;      // edFileSize
  QCheckBox* read_only;
  QCheckBox* hidden;
  QCheckBox* archive;
  QCheckBox* system;
  QCheckBox* only_named;  // cbSearchOnlyForFiles
  QCheckBox* subfolders;  // cbProcessSubfolders
  QCheckBox* skip_zero;   // cbSkipZeroLengthFiles
  // A program option, not a project setting: changing it leaves the project as it is.
  QCheckBox* remember_digests;   // cbRememberDigests
  QCheckBox* mark_after_search;  // cbMarkAfterSearch
  QPushButton* start;            // btnStartSearch
};

class SettingsPage : public QWidget {
  Q_OBJECT
 public:
  // `named_files` belongs to the current project.
  SettingsPage(const LanguageTable& table, UserPrompts& prompts, SearchFileList& named_files,
               QWidget* parent = nullptr);

  const SettingsControls& Controls() const { return controls_; }
  // Everything but the folders, which the main window adds.
  SearchCriteria ReadCriteria() const;
  // The list text of the chosen algorithm ("CRC32" when none is chosen).
  QString AlgorithmName() const;
  // The controls to and from a project's settings.
  void WriteTo(ProjectSettings& settings) const;
  void ReadFrom(const ProjectSettings& settings);
  // The named-files rows were replaced in the vector.
  void NamedFilesReplaced();

  // The least height the page needs at `width`, which a scroll area gives
  // it: the named-files list then takes what is left rather than asking for
  // its preferred height and a scroll bar.
  int heightForWidth(int width) const override;

  SearchFileList& NamedFiles() { return named_files_; }
  ResultTableModel* NamedFilesModel() const { return named_model_; }
  ResultListView* NamedFilesView() const { return named_view_; }

  void AddNamedFiles();
  void DeleteSelectedNamedFiles();
  void EditFocusedNamedFile();
  void ClearNamedFiles();
  void MarkAllNamedFiles(bool marked);

 signals:
  // Any change of a setting or of the named-files list.
  void Changed();
  void StartRequested();
  void PresetsMenuRequested(QToolButton* button);
  void OpenPathRequested(const QString& path);
  void PropertiesRequested(const QString& path);

 private:
  QWidget* BuildMatchBox();
  QWidget* BuildIncludeFilesBox();
  QWidget* BuildDateBox();
  QWidget* BuildSizeBox();
  QWidget* BuildAttributesBox();
  QWidget* BuildNamedFilesArea();
  QWidget* BuildStartBox();
  void WatchChanges();
  void ShowNamedFilesMenu(const QPoint& where);
  void RefreshNamedFiles();

  const LanguageTable& table_;
  UserPrompts& prompts_;
  SettingsControls controls_{};
  SearchFileList& named_files_;
  ResultTableModel* named_model_;
  ResultListView* named_view_;
};

}  // namespace orvalin::gui
