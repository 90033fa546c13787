// Shared pieces of the GUI tests: one QApplication on the offscreen platform,
// a throw-away data folder, and scripted answers for every prompt.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <cstdlib>
#include <deque>
#include <functional>

#include "support/temp_dir.h"
#include "user_prompts.h"

namespace orvalin::gui::testing {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "orvalin-gui-tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: tearing Qt down during static destruction crashes once
  // styles were switched.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Points the XDG folders at a fresh temporary folder for one test.
class ScopedDataHome {
 public:
  ScopedDataHome() {
    App();
    setenv("XDG_DATA_HOME", dir_.Join("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir_.Join("config").c_str(), 1);
    setenv("XDG_CACHE_HOME", dir_.Join("cache").c_str(), 1);
    // The lock every removing operation takes: this test's own.
    setenv("XDG_RUNTIME_DIR", dir_.Join("run").c_str(), 1);
    setenv("XDG_STATE_HOME", dir_.Join("state").c_str(), 1);  // the journal of cleanups
  }
  const orvalin::testing::TempDir& Dir() const { return dir_; }
  QString DataFolder() const { return QString::fromStdString(dir_.Join("data/Orvalin/")); }

 private:
  orvalin::testing::TempDir dir_;
};

// Answers prompts from queues; an empty queue answers "cancel".
class FakePrompts : public UserPrompts {
 public:
  struct Question {
    QString title;
    QString text;
  };

  std::deque<PromptAnswer> answers;
  std::deque<QString> folders;
  std::deque<QStringList> open_files;
  std::deque<QString> save_files;
  std::vector<Question> questions;
  std::vector<QString> messages;
  QStringList folder_starts;
  // Runs our own modal dialogs; by default they are cancelled.
  std::function<int(QDialog&)> run = [](QDialog&) { return int(QDialog::Rejected); };

  PromptAnswer Ask(QWidget*, const QString& title, const QString& text, bool) override {
    questions.push_back({title, text});
    if (answers.empty()) return PromptAnswer::Cancel;
    const PromptAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void Tell(QWidget*, const QString&, const QString& text, bool) override { messages.push_back(text); }
  QString ChooseFolder(QWidget*, const QString&, const QString& start) override {
    folder_starts << start;
    return Take(folders);
  }
  QStringList ChooseFilesToOpen(QWidget*, const QString&, const QString&, const QString&, bool) override {
    return Take(open_files);
  }
  QString ChooseFileToSave(QWidget*, const QString&, const QString&, const QString&,
                           const QString&) override {
    return Take(save_files);
  }
  int Run(QDialog& dialog) override { return run(dialog); }

 private:
  template <typename T>
  static T Take(std::deque<T>& queue) {
    if (queue.empty()) return T();
    T value = queue.front();
    queue.pop_front();
    return value;
  }
};

}  // namespace orvalin::gui::testing
