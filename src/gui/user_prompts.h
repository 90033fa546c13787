// UserPrompts: every question, message box and file dialog the windows show
// goes through one object, so tests can answer them without a modal loop.
// The program uses QtUserPrompts; tests install their own. GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

enum class PromptAnswer { Yes, No, Cancel };

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;

  // A question with Yes and No (and Cancel when `with_cancel`).
  virtual PromptAnswer Ask(QWidget* parent, const QString& title, const QString& text, bool with_cancel) = 0;
  // A message the user only acknowledges; `error` picks the critical icon.
  virtual void Tell(QWidget* parent, const QString& title, const QString& text, bool error) = 0;
  // A folder, or "" when cancelled.
  virtual QString ChooseFolder(QWidget* parent, const QString& headline, const QString& start) = 0;
  // Existing files, or an empty list when cancelled.
  virtual QStringList ChooseFilesToOpen(QWidget* parent, const QString& title, const QString& start,
                                        const QString& filter, bool multiple) = 0;
  // A file to write (the dialog asks before overwriting), or "" when cancelled.
  virtual QString ChooseFileToSave(QWidget* parent, const QString& title, const QString& start,
                                   const QString& filter, const QString& default_suffix) = 0;
  // Runs a modal dialog of ours and returns its result code.
  virtual int Run(QDialog& dialog) = 0;
};

// The real dialogs. A path chosen in a file dialog is turned back into the
// exact bytes of the entry shown (see chosen_path.h); when that cannot be done
// the user is told why and the choice counts as cancelled. `language` gives
// the texts (the built-in English ones when null) and must outlive this.
class QtUserPrompts : public UserPrompts {
 public:
  explicit QtUserPrompts(const LanguageTable* language = nullptr) : language_(language) {}
  PromptAnswer Ask(QWidget* parent, const QString& title, const QString& text, bool with_cancel) override;
  void Tell(QWidget* parent, const QString& title, const QString& text, bool error) override;
  QString ChooseFolder(QWidget* parent, const QString& headline, const QString& start) override;
  QStringList ChooseFilesToOpen(QWidget* parent, const QString& title, const QString& start,
                                const QString& filter, bool multiple) override;
  QString ChooseFileToSave(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                           const QString& default_suffix) override;
  int Run(QDialog& dialog) override;

 private:
  // The exact path of `chosen` as PathQString, or "" after telling the user.
  QString ExactPath(QWidget* parent, const QString& chosen, bool may_be_new);

  const LanguageTable* language_;
};

}  // namespace orvalin::gui
