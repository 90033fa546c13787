// TfPaths: the destination folder of a copy or move. A path box with a
// browse button over the history of earlier paths. Closing it (with OK or
// Cancel alike) makes the box's text the last path and puts it at the top of
// the history, as the user expects to find a typed path again.
// GUI thread only; the window lives for one command.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

class UserPrompts;

class PathsDialog : public QDialog {
  Q_OBJECT
 public:
  // `last_path` and `history` are the project's LastPath and PathHistory.
  PathsDialog(std::string& last_path, std::vector<std::string>& history, const QString& title,
              const LanguageTable& texts, UserPrompts& prompts, QWidget* parent = nullptr);

  void done(int result) override;
  void Browse();

  QLineEdit* path_box() const { return path_; }
  QListWidget* history_list() const { return history_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::string& last_path_;
  std::vector<std::string>& history_paths_;
  UserPrompts& prompts_;
  QLineEdit* path_;
  QListWidget* history_;
};

}  // namespace orvalin::gui
