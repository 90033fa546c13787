/*
 * Implements the prompts with Qt's modal message boxes and file dialogs. Every path a file dialog
 * returns passes through ExactPath. ExactPath keeps a path only when ResolveChosenPath reports it
 * found. In every other case it shows an error and returns an empty string, so callers can treat
 * empty as cancelled or rejected.
 */
#include "user_prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "chosen_path.h"
#include "i18n/language_table.h"
#include "path_text.h"
#include "ui_text.h"

namespace orvalin::gui {

PromptAnswer QtUserPrompts::Ask(QWidget* parent, const QString& title, const QString& text,
                                bool with_cancel) {
  QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
  if (with_cancel) buttons |= QMessageBox::Cancel;
  // The default button is the declining one, Cancel when it is offered and No otherwise, so
  // pressing Enter never answers Yes.
  const auto answer = QMessageBox::question(parent, title, text, buttons,
                                            with_cancel ? QMessageBox::Cancel : QMessageBox::No);
  if (answer == QMessageBox::Yes) return PromptAnswer::Yes;
  if (answer == QMessageBox::No) return PromptAnswer::No;
  // Any other result is reported as Cancel, even when with_cancel is false.
  return PromptAnswer::Cancel;
}

void QtUserPrompts::Tell(QWidget* parent, const QString& title, const QString& text, bool error) {
  if (error)
    QMessageBox::critical(parent, title, text);
  else
    QMessageBox::information(parent, title, text);
}

QString QtUserPrompts::ExactPath(QWidget* parent, const QString& chosen, bool may_be_new) {
  // An empty choice comes from a cancelled dialog and is returned without a message.
  if (chosen.isEmpty()) return {};
  const ChosenPath path = ResolveChosenPath(chosen, may_be_new);
  if (path.status == ChosenPathStatus::kFound) return PathQString(path.bytes);
  // A table built once with its default constructor stands in when language_ is null.
  static const LanguageTable kEnglish;
  const LanguageTable& texts = language_ ? *language_ : kEnglish;
  // Every status other than ambiguous gets the absent text.
  const TextId text =
      path.status == ChosenPathStatus::kAmbiguous ? TextId::kChosenPathAmbiguous : TextId::kChosenPathAbsent;
  Tell(parent, UiText(texts, TextId::kChosenPathTitle),
       UiText(texts, text) + QLatin1Char('\n') + PathDisplay(PathBytes(chosen)), true);
  return {};
}

QString QtUserPrompts::ChooseFolder(QWidget* parent, const QString& headline, const QString& start) {
  return ExactPath(
      parent, QFileDialog::getExistingDirectory(parent, headline, start, QFileDialog::ShowDirsOnly), false);
}

QStringList QtUserPrompts::ChooseFilesToOpen(QWidget* parent, const QString& title, const QString& start,
                                             const QString& filter, bool multiple) {
  // In single mode a cancelled dialog yields one empty string, which the loop skips, so the result
  // is empty.
  const QStringList chosen = multiple
                                 ? QFileDialog::getOpenFileNames(parent, title, start, filter)
                                 : QStringList{QFileDialog::getOpenFileName(parent, title, start, filter)};
  QStringList exact;
  for (const QString& file : chosen) {
    if (file.isEmpty()) continue;
    const QString path = ExactPath(parent, file, false);
    // One path that fails to resolve discards the whole choice, including files already accepted;
    // its error has already been shown.
    if (path.isEmpty()) return {};
    exact << path;
  }
  return exact;
}

QString QtUserPrompts::ChooseFileToSave(QWidget* parent, const QString& title, const QString& start,
                                        const QString& filter, const QString& default_suffix) {
  QFileDialog dialog(parent, title, start, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(default_suffix);
  // A rejected dialog or an empty selection returns empty without a message.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  // may_be_new is true only here, so a file name that does not exist yet can still be chosen for
  // saving.
  return ExactPath(parent, dialog.selectedFiles().first(), true);
}

// Returns exec's result, which callers such as EmptyTrash compare with QDialog::Accepted.
int QtUserPrompts::Run(QDialog& dialog) { return dialog.exec(); }

}  // namespace orvalin::gui
