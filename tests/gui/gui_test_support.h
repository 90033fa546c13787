// Shared pieces of the window tests: the one QApplication of the test program
// and a UserPrompts that answers from a script instead of opening modal loops.
#pragma once

#include <QApplication>
#include <QDialog>
#include <deque>
#include <functional>

#include "user_prompts.h"

namespace orvalin::gui::testing {

// Every test file uses this one instance; Qt allows a single application object.
// It is never destroyed: at exit Qt Test's fake input devices would outlive it.
inline QApplication& TestApp() {
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  static int argc = 1;
  static char name[] = "orvalin-gui-tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Answers questions and file dialogs from queues; records what was told.
// A dialog handed to Run goes to `run_dialog` (default: cancelled).
class ScriptedPrompts : public UserPrompts {
 public:
  std::deque<PromptAnswer> answers;
  QStringList questions;
  QStringList messages;
  QString folder;
  QStringList files_to_open;
  QString file_to_save;
  QString last_save_start;
  QString last_save_suffix;
  QString last_open_start;
  std::function<int(QDialog&)> run_dialog;

  PromptAnswer Ask(QWidget*, const QString&, const QString& text, bool) override {
    questions << text;
    if (answers.empty()) return PromptAnswer::Cancel;
    const PromptAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void Tell(QWidget*, const QString&, const QString& text, bool) override { messages << text; }
  QString ChooseFolder(QWidget*, const QString&, const QString&) override { return folder; }
  QStringList ChooseFilesToOpen(QWidget*, const QString&, const QString& start, const QString&,
                                bool) override {
    last_open_start = start;
    return files_to_open;
  }
  QString ChooseFileToSave(QWidget*, const QString&, const QString& start, const QString&,
                           const QString& default_suffix) override {
    last_save_start = start;
    last_save_suffix = default_suffix;
    return file_to_save;
  }
  int Run(QDialog& dialog) override { return run_dialog ? run_dialog(dialog) : QDialog::Rejected; }
};

}  // namespace orvalin::gui::testing
