/*
 * Shows the progress of one file operation worker and, once it ends, its problems. The constructor
 * builds the widgets and a 40 ms timer, showEvent starts the worker and the timer once, and Poll
 * copies the worker's progress into the bar and path label until the worker reports finished, then
 * swaps Stop for Ok. Until then reject and closeEvent keep the window open, and TakeWorker hands
 * the worker out only after that point.
 */
#include "file_operation_dialog.h"

#include <malloc.h>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "path_text.h"
#include "results/operation_problems.h"

namespace orvalin::gui {
namespace {

// Ellipsis in the middle keeps both the folder's start and the file name readable.
class ElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  void SetFullText(const QString& text) {
    // Poll sets the text every 40 ms; skipping an unchanged path avoids re-eliding and resetting
    // the tooltip on each tick.
    if (text == full_) return;
    full_ = text;
    setToolTip(text);
    Update();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    // A new width shows more or less of the path, so the elision is redone from the full text.
    Update();
  }

 private:
  void Update() { setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, width())); }
  QString full_;
};

}  // namespace

FileOperationDialog::FileOperationDialog(std::unique_ptr<FileOperationWorker> worker, const QString& title,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      worker_(std::move(worker)) {
  setObjectName(QStringLiteral("TfFileOperation"));
  setWindowTitle(title);

  auto* path = new ElidedLabel(this);
  path->setMinimumWidth(480);
  path_ = path;
  path_->setObjectName(QStringLiteral("L_Path"));
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar"));
  const int total = static_cast<int>(worker_->Progress().total);
  // The bar runs from 0 to total minus one and never below 0; with 5 files it spans 0 to 4, and
  // Poll clamps the done count to that top.
  bar_->setRange(0, std::max(0, total - 1));
  bar_->setValue(0);
  problems_title_ = new QLabel(this);
  problems_title_->hide();
  problems_ = new QPlainTextEdit(this);
  problems_->setObjectName(QStringLiteral("ProblemsList"));
  problems_->setReadOnly(true);
  problems_->setLineWrapMode(QPlainTextEdit::NoWrap);
  problems_->setFixedHeight(150);
  problems_->hide();
  stop_ = new QPushButton(QStringLiteral("Stop"), this);
  stop_->setObjectName(QStringLiteral("btnStop"));
  stop_->setAutoDefault(false);
  connect(stop_, &QPushButton::clicked, this, [this] {
    worker_->Cancel();
    // Disabled after one press so Cancel is asked for only once; the window stays open until the
    // worker reports finished.
    stop_->setEnabled(false);
  });
  ok_ = new QPushButton(QStringLiteral("Ok"), this);
  ok_->setObjectName(QStringLiteral("btnOk"));
  ok_->hide();
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(path_);
  layout->addWidget(bar_);
  layout->addWidget(problems_title_);
  layout->addWidget(problems_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(stop_);
  buttons->addWidget(ok_);
  layout->addLayout(buttons);
  // The window keeps to its layout's size, so showing the problems list at the end makes it grow.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  timer_ = new QTimer(this);
  timer_->setInterval(40);
  connect(timer_, &QTimer::timeout, this, &FileOperationDialog::Poll);
}

FileOperationDialog::~FileOperationDialog() {
  // The worker goes before the child widgets; malloc_trim(0) then asks glibc to hand freed heap
  // pages back to the system.
  worker_.reset();  // waits for a worker that is still running
  malloc_trim(0);
}

void FileOperationDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can be shown again after being hidden; the flag keeps the worker from being started a
  // second time.
  if (started_) return;
  started_ = true;
  worker_->Start();
  timer_->start();
}

void FileOperationDialog::Poll() {
  const FileOperationProgress progress = worker_->Progress();
  bar_->setValue(std::min(static_cast<int>(progress.done), bar_->maximum()));
  static_cast<ElidedLabel*>(path_)->SetFullText(PathDisplay(progress.current));
  if (!progress.finished) return;
  timer_->stop();
  finished_ = true;
  static_cast<ElidedLabel*>(path_)->SetFullText(QString());
  ShowProblems();
  stop_->hide();
  ok_->show();
  ok_->setDefault(true);
  ok_->setFocus();
}

void FileOperationDialog::ShowProblems() {
  const OperationProblems problems = SummarizeProblems(worker_->Results());
  // With no problems the title and list stay hidden and the window keeps its small size.
  if (problems.count == 0) return;
  problems_title_->setText(QString::fromStdString(problems.title));
  problems_->setPlainText(QString::fromStdString(problems.text));
  problems_title_->show();
  problems_->show();
}

void FileOperationDialog::reject() {
  if (finished_) QDialog::reject();
}

void FileOperationDialog::closeEvent(QCloseEvent* event) {
  if (finished_)
    QDialog::closeEvent(event);
  else
    event->ignore();
}

}  // namespace orvalin::gui
