// SearchStartDialog (TfSearchStart): lists the folders a search will scan,
// each with a tick, and the "Process subfolders" choice; OK starts the search.
// Lives for one press of the start button. GUI thread only.
#pragma once

#include <QDialog>

#include "search/file_records.h"

class QCheckBox;
class QListWidget;
class QPushButton;

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

class SearchStartDialog : public QDialog {
  Q_OBJECT
 public:
  SearchStartDialog(const LanguageTable& table, const QString& subfolders_caption, QWidget* parent = nullptr);

  void AddFolder(const QString& path);
  void SetProcessSubfolders(bool on);
  bool ProcessSubfolders() const;
  // The folders in list order with their ticks.
  std::vector<IncludedFolder> Folders() const;
  QListWidget* FolderList() const { return folders_; }
  void SetTicked(int row, bool ticked);

 private:
  QListWidget* folders_;
  QCheckBox* subfolders_;
};

}  // namespace orvalin::gui
