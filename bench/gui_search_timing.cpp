// Times a whole search from the main window: StartSearch, the confirmation
// dialog, the progress window, until the results are in both lists.
//   QT_QPA_PLATFORM=offscreen gui_search_timing FOLDER [RUNS] [--by LIST]
// LIST as orvalin-cli find --by (name,size,contents); without it the new
// project's own settings are used. Prints each run, the median and the
// criteria, so the matching orvalin-cli options can be checked.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "folder_list_panel.h"
#include "main_window.h"
#include "progress_window.h"
#include "result_page.h"
#include "search_start_dialog.h"
#include "settings_page.h"
#include "user_prompts.h"

namespace {

using orvalin::gui::ProgressWindow;
using orvalin::gui::PromptAnswer;
using orvalin::gui::SearchStartDialog;

// Accepts the confirmation and runs the progress window modally, as the
// program does, closing it as soon as the search has finished.
class BenchPrompts : public orvalin::gui::UserPrompts {
 public:
  qint64 finished_ms = -1;  // since the progress window was run
  QStringList messages;

  PromptAnswer Ask(QWidget*, const QString&, const QString&, bool) override { return PromptAnswer::No; }
  void Tell(QWidget*, const QString&, const QString& text, bool) override { messages << text; }
  QString ChooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
  QStringList ChooseFilesToOpen(QWidget*, const QString&, const QString&, const QString&, bool) override {
    return {};
  }
  QString ChooseFileToSave(QWidget*, const QString&, const QString&, const QString&,
                           const QString&) override {
    return {};
  }
  int Run(QDialog& dialog) override {
    if (qobject_cast<SearchStartDialog*>(&dialog)) return QDialog::Accepted;
    auto* progress = qobject_cast<ProgressWindow*>(&dialog);
    if (!progress) return QDialog::Rejected;
    QElapsedTimer clock;
    clock.start();
    // A 1 ms poll instead of a busy loop: the check must not take a core from the search.
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, progress, [&] {
      if (!progress->SearchFinished()) return;
      poll.stop();
      finished_ms = clock.elapsed();
      progress->accept();
    });
    poll.start();
    return progress->exec();
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [RUNS] [--by LIST]\n", argv[0]);
    return 2;
  }
  // A throw-away data and options folder, so no real project or options are touched.
  QTemporaryDir home;
  setenv("XDG_DATA_HOME", qPrintable(home.filePath("data")), 1);
  setenv("XDG_CONFIG_HOME", qPrintable(home.filePath("config")), 1);
  setenv("XDG_CACHE_HOME", qPrintable(home.filePath("cache")), 1);
  QApplication app(argc, argv);

  const QString folder = QString::fromLocal8Bit(argv[1]);
  int runs = 5;
  QString by;
  for (int i = 2; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg == QStringLiteral("--by") && i + 1 < argc) {
      by = QString::fromLocal8Bit(argv[++i]);
    } else {
      runs = std::max(1, arg.toInt());
    }
  }

  BenchPrompts prompts;
  orvalin::gui::MainWindow window(&prompts);
  window.show();
  window.IncludedFolders()->SetPaths({folder});
  window.ExcludedFolders()->DeleteAllPaths();  // the CLI has none either
  auto& controls = window.Settings()->Controls();
  if (!by.isEmpty()) {
    const QStringList items = by.split(QLatin1Char(','));
    controls.match_name->setChecked(items.contains(QStringLiteral("name")));
    controls.match_size->setChecked(items.contains(QStringLiteral("size")));
    controls.match_contents->setChecked(items.contains(QStringLiteral("contents")));
  }
  const orvalin::SearchCriteria criteria = window.Settings()->ReadCriteria();
  std::printf(
      "criteria: name=%d size=%d contents=%d algorithm=%s limit=%s (%lld bytes)\n", criteria.MatchByName,
      criteria.MatchBySize, criteria.MatchByContents, qPrintable(window.Settings()->AlgorithmName()),
      qPrintable(controls.content_limit->currentText()), static_cast<long long>(criteria.ContentLimit));

  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer clock;
    clock.start();
    window.StartSearch();
    const double total = double(clock.nsecsElapsed()) / 1e6;
    times.push_back(total);
    std::printf("run %d: %.1f ms (progress window until finished %lld ms), %zu files, %zu duplicate rows\n",
                run + 1, total, static_cast<long long>(prompts.finished_ms),
                window.Results()->Searched().size(), window.Results()->Duplicates().size());
    std::fflush(stdout);
  }
  for (const QString& message : prompts.messages) std::fprintf(stderr, "message: %s\n", qPrintable(message));
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  std::printf("median: %.1f ms\n", median);
  return 0;
}
