// TfBatchRename: renames many files at once by a name template. A folder
// pane on the left, the input list with its preview of old and new names on
// the right, and the result window after the rename. The rows of the main
// window's result lists follow the renamed files. The names, the input list
// rules and the rename itself are src/tools/batch_rename.h; the settings live
// in the options file (src/tools/tool_settings.h). GUI thread only.
#pragma once

#include <QDialog>
#include <QTreeWidget>
#include <functional>
#include <string>

#include "search/file_records.h"
#include "tools/batch_rename.h"

class QComboBox;
class QFileSystemModel;
class QLabel;
class QSpinBox;
class QTreeView;

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

class UserPrompts;
class ShellActions;

// The input list: takes drops of the folder pane's selection (and of local
// files from other programs) and tells the window which files came.
class RenameInputView : public QTreeWidget {
  Q_OBJECT
 public:
  explicit RenameInputView(QWidget* parent = nullptr);
  void SetFolderPane(QWidget* pane) { folder_pane_ = pane; }

 signals:
  void folderPaneDropped();
  void filesDropped(const QStringList& paths);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QWidget* folder_pane_ = nullptr;
};

struct BatchRenameHooks {
  std::function<void()> begin_update;  // suspend repainting of both result lists
  std::function<void()> end_update;    // repaint them
};

class BatchRenameDialog : public QDialog {
  Q_OBJECT
 public:
  BatchRenameDialog(std::string options_path, SearchFileList& searched, DuplicateFileList& duplicates,
                    const LanguageTable& texts, UserPrompts& prompts, ShellActions& shell,
                    BatchRenameHooks hooks, QWidget* parent = nullptr);

  // Writes the settings back, with OK or Cancel alike.
  void done(int result) override;

  // Shows `folder` in the folder pane.
  void ShowFolder(const QString& folder);
  void AddSelected();
  void AddAll();
  void AddPaths(const std::vector<std::string>& paths);
  void RemoveSelected();
  void RemoveAll();
  void RefreshPreview();
  void RenameNow();

  const RenameInputList& input() const { return input_; }
  QTreeView* folder_view() const { return folder_view_; }
  QTreeWidget* input_view() const { return input_view_; }
  QTreeWidget* preview_view() const { return preview_; }
  QComboBox* template_box() const { return template_; }
  QSpinBox* start_number_box() const { return start_number_; }
  QComboBox* case_box() const { return case_rule_; }
  QComboBox* folder_box() const { return folder_box_; }
  QLabel* status_path() const { return status_path_; }
  QLabel* status_count() const { return status_count_; }

 private:
  std::vector<std::string> SelectedPanePaths() const;
  void ShowInput();
  QString CurrentFolder() const;

  std::string options_path_;
  SearchFileList& searched_;
  DuplicateFileList& duplicates_;
  const LanguageTable& texts_;
  UserPrompts& prompts_;
  BatchRenameHooks hooks_;
  RenameInputList input_;

  QComboBox* folder_box_;
  QFileSystemModel* folder_model_;
  QTreeView* folder_view_;
  RenameInputView* input_view_;
  QTreeWidget* preview_;
  QComboBox* template_;
  QSpinBox* start_number_;
  QComboBox* case_rule_;
  QLabel* status_path_;
  QLabel* status_count_;
};

}  // namespace orvalin::gui
