#include "user_prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace orvalin::gui {

PromptAnswer QtUserPrompts::Ask(QWidget* parent, const QString& title, const QString& text,
                                bool with_cancel) {
  QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
  if (with_cancel) buttons |= QMessageBox::Cancel;
  const auto answer = QMessageBox::question(parent, title, text, buttons,
                                            with_cancel ? QMessageBox::Cancel : QMessageBox::No);
  if (answer == QMessageBox::Yes) return PromptAnswer::Yes;
  if (answer == QMessageBox::No) return PromptAnswer::No;
  return PromptAnswer::Cancel;
}

void QtUserPrompts::Tell(QWidget* parent, const QString& title, const QString& text, bool error) {
  if (error)
    QMessageBox::critical(parent, title, text);
  else
    QMessageBox::information(parent, title, text);
}

QString QtUserPrompts::ChooseFolder(QWidget* parent, const QString& headline, const QString& start) {
  return QFileDialog::getExistingDirectory(parent, headline, start, QFileDialog::ShowDirsOnly);
}

QStringList QtUserPrompts::ChooseFilesToOpen(QWidget* parent, const QString& title, const QString& start,
                                             const QString& filter, bool multiple) {
  if (multiple) return QFileDialog::getOpenFileNames(parent, title, start, filter);
  const QString file = QFileDialog::getOpenFileName(parent, title, start, filter);
  return file.isEmpty() ? QStringList() : QStringList{file};
}

QString QtUserPrompts::ChooseFileToSave(QWidget* parent, const QString& title, const QString& start,
                                        const QString& filter, const QString& default_suffix) {
  QFileDialog dialog(parent, title, start, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(default_suffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

int QtUserPrompts::Run(QDialog& dialog) { return dialog.exec(); }

}  // namespace orvalin::gui
