// TfFileRename: asks for the new name of one file, showing its folder and old
// name. The caller renames; this window only collects the name. Enter renames
// and Escape cancels wherever the focus is. GUI thread only.
#pragma once

#include <QDialog>

class QLineEdit;

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

class FileRenameDialog : public QDialog {
  Q_OBJECT
 public:
  FileRenameDialog(const QString& folder, const QString& old_name, const LanguageTable& texts,
                   QWidget* parent = nullptr);

  QString NewName() const;
  QLineEdit* new_name_box() const { return new_name_; }

 private:
  QLineEdit* new_name_;
};

}  // namespace orvalin::gui
