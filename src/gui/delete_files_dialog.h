// TfDeleteFiles: the confirmation window shared by the bulk delete, copy and
// move commands. It lists the files with a tick box each, counts them, and
// offers how to carry the operation out. When the ticked files would remove
// every copy of some duplicate groups, it says so before the user confirms.
// The window never touches a file; the command reads its choices after OK.
// GUI thread only; the window lives for one command.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "results/bulk_file_command.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

class DeleteFilesDialog : public QDialog {
  Q_OBJECT
 public:
  // `kind` decides whether the recycle-bin box shows (delete only).
  DeleteFilesDialog(ResultSide tag, FileOperationKind kind, const QString& title, const QString& button_text,
                    const LanguageTable& texts, QWidget* parent = nullptr);

  // Adds a ticked entry.
  void AddEntry(const QString& path);
  // Asked when the window shows and after every tick change (tickChanged is
  // emitted first): the count label's text, and how many duplicate groups
  // would lose every file (0 hides the warning).
  void SetCounters(std::function<std::string()> count_text,
                   std::function<std::size_t()> groups_losing_every_file);

  ResultSide tag() const { return tag_; }
  std::vector<bool> Ticks() const;
  bool UseSystemFunction() const;
  bool DeleteToRecycleBin() const;
  bool DeleteFilesFromList() const;
  // "Verify contents before removing": compare whole files with the kept copy.
  bool VerifyContents() const;
  // The two boxes as the options last left them.
  void SetRemovalChoices(bool to_recycle_bin, bool verify_contents);

  QListWidget* files_list() const { return files_; }
  QLabel* count_label() const { return count_; }
  QLabel* warning_label() const { return warning_; }
  QCheckBox* system_function_box() const { return use_system_; }
  QCheckBox* recycle_bin_box() const { return to_recycle_bin_; }
  QCheckBox* delete_from_list_box() const { return from_list_; }
  QCheckBox* verify_contents_box() const { return verify_contents_; }

 signals:
  void openRecycleBinClicked();
  void emptyRecycleBinClicked();
  // Entry `index` was ticked or unticked.
  void tickChanged(int index, bool ticked);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Refresh();

  ResultSide tag_;
  FileOperationKind kind_;
  QListWidget* files_;
  QLabel* count_;
  QLabel* warning_;
  QCheckBox* use_system_;
  QCheckBox* to_recycle_bin_;
  QCheckBox* from_list_;
  QCheckBox* verify_contents_;
  QPushButton* confirm_;
  QPushButton* cancel_;
  std::function<std::string()> count_text_;
  std::function<std::size_t()> groups_lost_;
};

}  // namespace orvalin::gui
