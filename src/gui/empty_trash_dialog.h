// "Empty Trash": lists every trash folder of the user that holds items, one
// tickable line each ("Home trash: 10 item(s)", "/media/disk: 1 item(s)"),
// so the user sees where the items are and empties only what stays ticked.
// No is the default button: nothing can be restored afterwards.
// GUI thread only.
#pragma once

#include <QDialog>
#include <vector>

#include "platform/trash.h"

class QListWidget;

namespace orvalin::gui {

class EmptyTrashDialog : public QDialog {
  Q_OBJECT

 public:
  EmptyTrashDialog(const std::vector<Trash::FolderCount>& folders, QWidget* parent);

  // The trash folders still ticked.
  std::vector<std::string> Chosen() const;
  QListWidget* folder_list() const { return list_; }

 private:
  std::vector<Trash::FolderCount> folders_;
  QListWidget* list_;
};

}  // namespace orvalin::gui
