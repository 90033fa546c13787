// TfRenameResult: every old path of a batch rename beside its new path or
// the error text, each with the small icon of its file. GUI thread only.
#pragma once

#include <QDialog>
#include <vector>

#include "tools/batch_rename.h"

class QTreeWidget;

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

class RenameResultDialog : public QDialog {
  Q_OBJECT
 public:
  RenameResultDialog(const std::vector<TRenameFilesPreview>& results, const LanguageTable& texts,
                     QWidget* parent = nullptr);

  QTreeWidget* result_list() const { return list_; }

 private:
  QTreeWidget* list_;
};

}  // namespace orvalin::gui
