// TfFileOperation: the progress window of a delete, copy or move. It starts
// its worker when shown, shows the file being processed and a bar, refuses to
// close while the worker runs (Stop ends the work after the current file),
// and at the end lists the files it could not handle, with the reason, above
// its "Ok" button. GUI thread only; the worker touches no widget.
#pragma once

#include <QDialog>
#include <memory>

#include "results/file_operation_worker.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace orvalin::gui {

class FileOperationDialog : public QDialog {
  Q_OBJECT
 public:
  FileOperationDialog(std::unique_ptr<FileOperationWorker> worker, const QString& title,
                      QWidget* parent = nullptr);
  ~FileOperationDialog() override;

  // Whether the worker has ended; only then are its results complete.
  bool Finished() const { return finished_; }
  // Hands the ended worker (with its results) to the caller.
  std::unique_ptr<FileOperationWorker> TakeWorker() { return finished_ ? std::move(worker_) : nullptr; }

  QPushButton* ok_button() const { return ok_; }
  QPushButton* stop_button() const { return stop_; }
  QLabel* path_label() const { return path_; }
  QProgressBar* progress_bar() const { return bar_; }
  QPlainTextEdit* problems_box() const { return problems_; }

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Poll();
  void ShowProblems();

  std::unique_ptr<FileOperationWorker> worker_;
  bool started_ = false;
  bool finished_ = false;
  QLabel* path_;
  QProgressBar* bar_;
  QLabel* problems_title_;
  QPlainTextEdit* problems_;
  QPushButton* stop_;
  QPushButton* ok_;
  QTimer* timer_;
};

}  // namespace orvalin::gui
