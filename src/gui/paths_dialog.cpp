/*
 * Builds the destination-folder dialog: a path box, a browse button and a history list.
 * Double-clicking a history row copies it into the box, Enter copies it and accepts, and Delete
 * removes it. done() runs on every close and writes the box and the edited history back through
 * the references the caller passed, so those must outlive the dialog.
 */
#include "paths_dialog.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "path_text.h"
#include "results/destination_folder.h"
#include "storage/recent_lists.h"
#include "ui_text.h"
#include "user_prompts.h"

namespace orvalin::gui {

PathsDialog::PathsDialog(std::string& last_path, std::vector<std::string>& history, const QString& title,
                         const LanguageTable& texts, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), last_path_(last_path), history_paths_(history), prompts_(prompts) {
  setObjectName(QStringLiteral("TfPaths"));
  setWindowTitle(title);
  resize(520, 360);

  // The start folder comes from the last path, with the home folder as the other argument; both
  // are passed as bytes, so names that are not UTF-8 survive the round trip.
  path_ = new QLineEdit(PathQString(DestinationStartFolder(last_path, PathBytes(QDir::homePath()))), this);
  path_->setObjectName(QStringLiteral("edPath"));
  auto* browse = new QToolButton(this);
  browse->setObjectName(QStringLiteral("btnBrowse"));
  browse->setText(QStringLiteral("..."));
  connect(browse, &QToolButton::clicked, this, &PathsDialog::Browse);

  history_ = new QListWidget(this);
  history_->setObjectName(QStringLiteral("lbPaths"));
  for (const std::string& entry : history) history_->addItem(PathQString(entry));
  // The filter sees the list's key presses before the list does; see eventFilter.
  history_->installEventFilter(this);
  connect(history_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { path_->setText(item->text()); });

  auto* ok = new QPushButton(UiText(texts, 143), this);
  ok->setObjectName(QStringLiteral("btnOk"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(UiText(texts, 144), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(UiText(texts, 146), this));
  auto* path_row = new QHBoxLayout;
  path_row->addWidget(path_, 1);
  path_row->addWidget(browse);
  layout->addLayout(path_row);
  layout->addWidget(new QLabel(UiText(texts, 147), this));
  layout->addWidget(history_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
}

// Starts the chooser from what is typed now, not from the saved last path. An empty result, such
// as a cancelled chooser, leaves the box unchanged.
void PathsDialog::Browse() {
  const QString start =
      PathQString(DestinationStartFolder(PathBytes(path_->text()), PathBytes(QDir::homePath())));
  const QString chosen = prompts_.ChooseFolder(this, windowTitle(), start);
  if (!chosen.isEmpty()) path_->setText(chosen);
}

// Acts only on key presses in the history list that have a current item. Returning true keeps the
// list from also handling the key; all other events go to QDialog.
bool PathsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == history_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    QListWidgetItem* item = history_->currentItem();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && item) {
      path_->setText(item->text());
      accept();
      return true;
    }
    if (key == Qt::Key_Delete && item) {
      // takeItem detaches the row and the list stops owning it, so it is deleted here; the
      // caller's history changes only in done().
      delete history_->takeItem(history_->row(item));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Runs for OK, Cancel, Enter in the history and the window's close button alike. It copies the
// rows back as bytes, lets CloseDestinationDialog fold the box text into last_path_ and the
// history, then replaces the caller's history; the reserve leaves one spare slot for that entry.
void PathsDialog::done(int result) {
  std::vector<std::string> history;
  history.reserve(static_cast<std::size_t>(history_->count()) + 1);
  for (int i = 0; i < history_->count(); ++i) history.push_back(PathBytes(history_->item(i)->text()));
  CloseDestinationDialog(PathBytes(path_->text()), last_path_, history);
  history_paths_ = std::move(history);
  QDialog::done(result);
}

}  // namespace orvalin::gui
