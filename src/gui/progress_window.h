// ProgressWindow (TfProgress): the modal window behind which a search runs.
// It starts the run 500 ms after it is shown (and has the run leave 500 ms
// between phases, so each step can be seen), shows the steps, bars, counters,
// current file and log from the run's monitor every 300 ms, and offers
// Suspend/Resume, Stop and, once the run has ended, Close.
//
// Threads: the run's workers never touch this window. Phase and finish events
// arrive on the run's controller thread and are queued to the GUI thread;
// everything else is read from the monitor by the refresh timer.
#pragma once

#include <QDialog>
#include <array>

#include "results/search_counter_texts.h"
#include "search/search_run.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

class UserPrompts;

class ProgressWindow : public QDialog {
  Q_OBJECT
 public:
  // `run` must outlive the window and not be started yet.
  ProgressWindow(const LanguageTable& table, SearchRun& run, UserPrompts& prompts, QWidget* parent = nullptr);
  ~ProgressWindow() override;

  // True once the run has ended (all phases, or a stop) and the window caught up.
  bool SearchFinished() const { return finished_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* PauseButton() const { return pause_; }
  QPushButton* StopButton() const { return stop_; }
  QListWidget* Log() const { return log_; }
  QLabel* CounterLabel(int index) const { return counters_[static_cast<std::size_t>(index)]; }
  QLabel* StepLabel(int step) const { return step_texts_[static_cast<std::size_t>(step)]; }

  void TogglePause();
  void StopSearch();
  // Reads the monitor now (the timer does this every 300 ms).
  void Refresh();
  // Close, Escape and the title bar's close button: while the run goes on
  // they ask whether to break it.
  void reject() override;
  void accept() override;

 signals:
  // The files-scanned and files-skipped texts for the main window's status bar.
  void CountersRefreshed(const QString& files_scanned, const QString& files_skipped);
  // The user stopped the search.
  void Stopped();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class StepState { kPending, kRunning, kDone };
  void SetStep(int step, StepState state);
  void OnPhase(SearchPhase phase, bool started);
  void OnFinished();
  // The close question while the run is going; true when the window may close.
  bool MayClose();

  const LanguageTable& table_;
  SearchRun& run_;
  UserPrompts& prompts_;
  QTimer* refresh_;
  std::array<QLabel*, 3> step_icons_{};
  std::array<QLabel*, 3> step_texts_{};
  QProgressBar* content_bar_;
  QProgressBar* duplicate_bar_;
  std::array<QLabel*, kSearchCounterCount> counters_{};
  QLabel* current_item_;
  QListWidget* log_;
  QPushButton* pause_;
  QPushButton* stop_;
  QPushButton* ok_;
  bool started_ = false;
  bool finished_ = false;
};

}  // namespace orvalin::gui
