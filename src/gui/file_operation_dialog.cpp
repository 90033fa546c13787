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

namespace orvalin::gui {
namespace {

// Ellipsis in the middle keeps both the folder's start and the file name readable.
class ElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  void SetFullText(const QString& text) {
    full_ = text;
    setToolTip(text);
    Update();
  }
  QString FullText() const { return full_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    Update();
  }

 private:
  void Update() { setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, width())); }
  QString full_;
};

}  // namespace

FileOperationDialog::FileOperationDialog(FileOperationKind kind, std::vector<std::string> paths,
                                         std::string destination, bool to_trash, const QString& title,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      run_(std::make_unique<FileOperationRun>(kind, std::move(paths), std::move(destination), to_trash)) {
  setObjectName(QStringLiteral("TfFileOperation"));
  setWindowTitle(title);

  path_ = new ElidedLabel(this);
  path_->setObjectName(QStringLiteral("L_Path"));
  path_->setMinimumWidth(480);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar"));
  bar_->setRange(0, std::max<int>(0, static_cast<int>(run_->size()) - 1));
  bar_->setValue(0);
  problems_title_ = new QLabel(this);
  problems_title_->hide();
  problems_ = new QPlainTextEdit(this);
  problems_->setObjectName(QStringLiteral("ProblemsList"));
  problems_->setReadOnly(true);
  problems_->setFixedHeight(140);
  problems_->hide();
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
  buttons->addWidget(ok_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  timer_ = new QTimer(this);
  timer_->setInterval(40);
  connect(timer_, &QTimer::timeout, this, &FileOperationDialog::Poll);
}

FileOperationDialog::~FileOperationDialog() {
  run_.reset();  // joins the worker before the memory goes back
  malloc_trim(0);
}

void FileOperationDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!timer_->isActive() && !finished_) {
    run_->Start();
    timer_->start();
  }
}

void FileOperationDialog::Poll() {
  const FileOperationProgress progress = run_->Snapshot();
  bar_->setValue(static_cast<int>(progress.index));
  static_cast<ElidedLabel*>(path_)->SetFullText(QString::fromStdString(progress.current));
  if (!progress.finished) return;
  timer_->stop();
  finished_ = true;
  bar_->setValue(bar_->maximum());
  static_cast<ElidedLabel*>(path_)->SetFullText(QString());
  const auto& failures = run_->Failures();
  if (!failures.empty()) {
    problems_title_->setText(
        QStringLiteral("%1 of %2 file(s) could not be handled:").arg(failures.size()).arg(run_->size()));
    QString text;
    for (const auto& failure : failures)
      text += QString::fromStdString(failure.path) + QStringLiteral("\n    ") +
              QString::fromStdString(failure.reason) + QLatin1Char('\n');
    problems_->setPlainText(text);
    problems_title_->show();
    problems_->show();
  }
  ok_->show();
  ok_->setDefault(true);
  ok_->setFocus();
  emit finished_work();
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
