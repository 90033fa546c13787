// TfFileOperation: the progress window of a delete, copy or move. It starts
// its worker when shown, shows the file being processed and a bar, refuses
// to close while the worker runs, and at the end lists the files it could not
// handle (path and reason) above its "Ok" button. GUI thread only.
#pragma once

#include <QDialog>
#include <memory>

#include "file_operation_run.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace orvalin::gui {

class FileOperationDialog : public QDialog {
  Q_OBJECT
 public:
  FileOperationDialog(FileOperationKind kind, std::vector<std::string> paths, std::string destination,
                      bool to_trash, const QString& title, QWidget* parent = nullptr);
  ~FileOperationDialog() override;

  bool Finished() const { return finished_; }
  const FileOperationRun& run() const { return *run_; }

  QPushButton* ok_button() const { return ok_; }
  QLabel* path_label() const { return path_; }
  QProgressBar* progress_bar() const { return bar_; }
  QPlainTextEdit* problems_box() const { return problems_; }

  void reject() override;

 signals:
  void finished_work();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Poll();

  std::unique_ptr<FileOperationRun> run_;
  bool finished_ = false;
  QLabel* path_;
  QProgressBar* bar_;
  QLabel* problems_title_;
  QPlainTextEdit* problems_;
  QPushButton* ok_;
  QTimer* timer_;
};

}  // namespace orvalin::gui
