/*
 * Runs a search in a modal window that shows its three steps, two progress bars, five counters,
 * the current item and a log. The run starts only after the window is first shown, following a
 * short gap. From then on, a timer polls the run's monitor every 300 ms, while phase and finish
 * events arrive from the run's controller thread and are queued onto the GUI thread. Stop, Close
 * and the window's close button all go through MayClose, which asks before stopping a running
 * search. The destructor stops and joins any started run.
 */
#include "progress_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "i18n/language_table.h"
#include "i18n/text_format.h"
#include "languages/search_texts.h"
#include "path_text.h"
#include "results/search_counter_texts.h"
#include "ui_text.h"
#include "user_prompts.h"

namespace orvalin::gui {

namespace {

constexpr int kRefreshMs = 300;
// The delay before the run starts, and also the pause the run makes between phases.
constexpr int kPhaseGapMs = 500;

// Fits a 64-bit count into QProgressBar's int range: negatives become 0, and 3,000,000,000 becomes
// 2,147,483,647, so very large counts hold the bar at the cap instead of wrapping.
int BarValue(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

}  // namespace

ProgressWindow::ProgressWindow(const LanguageTable& table, SearchRun& run, UserPrompts& prompts,
                               QWidget* parent)
    : QDialog(parent), table_(table), run_(run), prompts_(prompts) {
  setObjectName(QStringLiteral("fProgress"));
  setWindowTitle(UiText(table, TextId::kSearchingInFolders));
  setModal(true);
  resize(620, 460);
  auto* layout = new QVBoxLayout(this);

  auto* status = new QGroupBox(UiText(table, TextId::kSearchStatus), this);
  auto* grid = new QGridLayout(status);
  const SearchTexts search_texts = SearchTextsFromTable(table);
  // One row per step, with the icon in column 0 and the text in column 1. The two bars go in
  // column 2 of rows 1 and 2, beside the content and duplicate steps.
  for (int step = 0; step < 3; ++step) {
    step_icons_[step] = new QLabel(status);
    step_icons_[step]->setFixedSize(18, 18);
    step_texts_[step] = new QLabel(QString::fromStdString(search_texts.Steps[step]), status);
    grid->addWidget(step_icons_[step], step, 0);
    grid->addWidget(step_texts_[step], step, 1);
  }
  content_bar_ = new QProgressBar(status);
  duplicate_bar_ = new QProgressBar(status);
  grid->addWidget(content_bar_, 1, 2);
  grid->addWidget(duplicate_bar_, 2, 2);
  grid->setColumnStretch(2, 1);
  layout->addWidget(status);

  auto* counters = new QGridLayout;
  // Three labels per row: i=0..2 fill row 0, and i=3 and 4 fill row 1.
  for (int i = 0; i < 5; ++i) {
    counters_[i] = new QLabel(this);
    counters->addWidget(counters_[i], i / 3, i % 3);
  }
  layout->addLayout(counters);
  current_item_ = new QLabel(this);
  current_item_->setObjectName(QStringLiteral("L_CurrentItem"));
  current_item_->setMinimumWidth(100);
  // The Ignored width lets a long path shrink the label instead of widening the window; Refresh
  // elides the text to the label's width.
  current_item_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(current_item_);
  log_ = new QListWidget(this);
  log_->setObjectName(QStringLiteral("lbLog"));
  layout->addWidget(log_, 1);

  auto* buttons = new QHBoxLayout;
  pause_ = new QPushButton(UiText(table, TextId::kSuspend), this);
  pause_->setObjectName(QStringLiteral("btnPause"));
  stop_ = new QPushButton(UiText(table, TextId::kStop), this);
  stop_->setObjectName(QStringLiteral("btnStop"));
  ok_ = new QPushButton(UiText(table, TextId::kClose), this);
  ok_->setObjectName(QStringLiteral("btnOk"));
  ok_->setEnabled(false);
  // With no auto-default button, Enter neither pauses nor stops; OK becomes the default only in
  // OnFinished.
  for (QPushButton* button : {pause_, stop_, ok_}) button->setAutoDefault(false);
  buttons->addWidget(pause_);
  buttons->addWidget(stop_);
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  layout->addLayout(buttons);
  connect(pause_, &QPushButton::clicked, this, &ProgressWindow::TogglePause);
  connect(stop_, &QPushButton::clicked, this, &ProgressWindow::StopSearch);
  connect(ok_, &QPushButton::clicked, this, &ProgressWindow::accept);

  // Every step starts pending, and each bar appears only when its phase starts.
  for (int step = 0; step < 3; ++step) SetStep(step, StepState::kPending);
  content_bar_->hide();
  duplicate_bar_->hide();
  refresh_ = new QTimer(this);
  refresh_->setInterval(kRefreshMs);
  connect(refresh_, &QTimer::timeout, this, &ProgressWindow::Refresh);

  // Events come on the run's controller thread: hand them to ours.
  run_.SetPhaseEvent([this](SearchPhase phase, bool started) {
    // With the window as context, Qt runs the lambda later on the window's thread, from its event
    // loop.
    QMetaObject::invokeMethod(
        this, [this, phase, started] { OnPhase(phase, started); }, Qt::QueuedConnection);
  });
  // A short pause between phases lets the window paint each new state.
  run_.SetPhaseGap(std::chrono::milliseconds(kPhaseGapMs));
  run_.SetFinishedEvent([this] {
    QMetaObject::invokeMethod(
        this, [this] { OnFinished(); }, Qt::QueuedConnection);
  });
  Refresh();
}

// Only a run that was started is stopped and joined; before the first show nothing runs.
ProgressWindow::~ProgressWindow() {
  // The run must not call into a window that is gone, not even from its
  // finished event: always join its controller.
  if (!started_) return;
  if (!run_.Finished()) run_.Stop();
  run_.Wait();
}

void ProgressWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // started_ limits this to the first show. The run and the timer start kPhaseGapMs later, so the
  // window paints before the search begins.
  if (started_) return;
  started_ = true;
  QTimer::singleShot(kPhaseGapMs, this, [this] {
    run_.Start();
    refresh_->start();
    log_->setFocus();
  });
}

void ProgressWindow::SetStep(int step, StepState state) {
  const QStyle::StandardPixmap icons[] = {QStyle::SP_MediaStop, QStyle::SP_MediaPlay,
                                          QStyle::SP_DialogApplyButton};
  // The StepState value indexes icons, so its three values map in order to the stop, play and
  // apply icons. A done step is struck through and a running step is bold.
  step_icons_[step]->setPixmap(style()->standardIcon(icons[static_cast<int>(state)]).pixmap(16, 16));
  QFont font = step_texts_[step]->font();
  font.setStrikeOut(state == StepState::kDone);
  font.setBold(state == StepState::kRunning);
  step_texts_[step]->setFont(font);
}

void ProgressWindow::OnPhase(SearchPhase phase, bool started) {
  const int step = static_cast<int>(phase);
  if (started) {
    // Starting phase 2 marks steps 0 and 1 as done, so earlier steps show as done even without
    // their end events.
    for (int before = 0; before < step; ++before) SetStep(before, StepState::kDone);
    SetStep(step, StepState::kRunning);
    if (phase == SearchPhase::kContent) content_bar_->show();
    if (phase == SearchPhase::kDuplicates) duplicate_bar_->show();
  } else {
    SetStep(step, StepState::kDone);
    if (phase == SearchPhase::kContent) current_item_->clear();
  }
  Refresh();
}

void ProgressWindow::OnFinished() {
  // A repeated finish event is ignored. The last step is marked done only when the search was not
  // stopped.
  if (finished_) return;
  finished_ = true;
  refresh_->stop();
  Refresh();
  ok_->setEnabled(true);
  ok_->setDefault(true);
  stop_->hide();
  pause_->hide();
  current_item_->clear();
  if (!run_.Stopped()) SetStep(2, StepState::kDone);
}

void ProgressWindow::Refresh() {
  SearchMonitor& monitor = run_.Monitor();
  // Each tick shows a fresh counter snapshot and emits the scanned and skipped texts to listeners
  // outside this window.
  const auto counters = SearchCounterTexts(monitor.Counters.Snapshot(), table_);
  for (std::size_t i = 0; i < counters.size(); ++i)
    counters_[i]->setText(QString::fromStdString(counters[i]));
  emit CountersRefreshed(counters_[std::size_t(SearchCounter::kFilesScanned)]->text(),
                         counters_[std::size_t(SearchCounter::kFilesSkipped)]->text());
  content_bar_->setMaximum(BarValue(monitor.ContentBar.Maximum.load()));
  // The position is capped at the maximum because the two values are read separately; for example,
  // a maximum of 100 with a position of 103 shows a full bar.
  content_bar_->setValue(std::min(content_bar_->maximum(), BarValue(monitor.ContentBar.Position.load())));
  duplicate_bar_->setMaximum(BarValue(monitor.DuplicateBar.Maximum.load()));
  duplicate_bar_->setValue(
      std::min(duplicate_bar_->maximum(), BarValue(monitor.DuplicateBar.Position.load())));
  const QString item = PathDisplay(monitor.CurrentItem());
  current_item_->setText(
      current_item_->fontMetrics().elidedText(item, Qt::ElideMiddle, current_item_->width()));
  // Drain returns only the lines added since the last tick; the list then scrolls to the newest
  // line.
  const std::vector<std::string> lines = monitor.Log.Drain();
  if (!lines.empty()) {
    for (const std::string& line : lines) log_->addItem(QString::fromStdString(line));
    log_->setCurrentRow(log_->count() - 1);
  }
}

// Ignored once finished; otherwise it switches between pause and resume and swaps the button text
// to match.
void ProgressWindow::TogglePause() {
  if (finished_) return;
  if (run_.Paused()) {
    run_.Resume();
    pause_->setText(UiText(table_, TextId::kSuspend));
  } else {
    run_.Pause();
    pause_->setText(UiText(table_, TextId::kResume));
  }
  Refresh();
}

// Waits up to about two seconds in 20 ms steps, handling events in between so the window repaints
// and queued events arrive. It goes on even if the run has not finished. finished_ stays false, so
// OnFinished may still follow.
void ProgressWindow::StopSearch() {
  if (finished_) return;
  run_.Stop();  // also releases a pause
  // About two seconds for the workers to end, with the window alive meanwhile.
  QElapsedTimer waited;
  waited.start();
  while (!run_.Finished() && waited.elapsed() < 2000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    run_.WaitFor(std::chrono::milliseconds(20));
  }
  QApplication::processEvents();
  ok_->setEnabled(true);
  stop_->hide();
  pause_->hide();
  current_item_->clear();
  Refresh();
  emit Stopped();
}

// Returns true when closing may proceed. A stopped run is waited for first. Otherwise the run is
// paused while the question is open. Answering yes stops it but still returns false, so the window
// stays open until OK. Answering no resumes the run only if this method paused it.
bool ProgressWindow::MayClose() {
  if (!started_ || finished_ || run_.Finished()) return true;
  if (run_.Stopped()) {
    // Stopped but a worker is still ending: wait for it, the stop is certain.
    run_.Wait();
    return true;
  }
  const bool was_paused = run_.Paused();
  // Pausing through the monitor directly leaves the pause button's text unchanged.
  if (!was_paused) run_.Monitor().Control.Pause();
  const PromptAnswer answer =
      prompts_.Ask(this, UiText(table_, TextId::kStop), UiText(table_, TextId::kAskStopSearch), false);
  if (answer == PromptAnswer::Yes) {
    StopSearch();
  } else if (!was_paused) {
    run_.Monitor().Control.Resume();
  }
  return false;
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
  if (MayClose())
    QDialog::closeEvent(event);
  else
    event->ignore();
}

void ProgressWindow::reject() {
  // Escape reaches here, so it also asks before stopping a running search.
  if (MayClose()) QDialog::reject();
}

void ProgressWindow::accept() {
  if (MayClose()) QDialog::accept();
}

}  // namespace orvalin::gui
