#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "folder_list_panel.h"
#include "main_window.h"
#include "platform/memory_release.h"
#include "product_info.h"
#include "progress_window.h"
#include "result_list_view.h"
#include "result_page.h"
#include "settings_page.h"
#include "user_prompts.h"

namespace {

// Screenshot mode (ORVALIN_SCREENSHOT_DIR): our own dialogs are shown, saved
// as pictures and confirmed, so a whole search runs without a user.
// scripts/screenshots.sh uses it to look at the windows.
class ScreenshotPrompts : public orvalin::gui::QtUserPrompts {
 public:
  explicit ScreenshotPrompts(QString folder) : folder_(std::move(folder)) {}

  orvalin::gui::PromptAnswer Ask(QWidget*, const QString&, const QString&, bool) override {
    return orvalin::gui::PromptAnswer::No;
  }
  void Tell(QWidget*, const QString&, const QString& text, bool) override {
    qWarning("%s", qPrintable(text));
  }

  int Run(QDialog& dialog) override {
    dialog.show();
    if (auto* progress = qobject_cast<orvalin::gui::ProgressWindow*>(&dialog)) {
      QElapsedTimer timer;
      timer.start();
      while (!progress->SearchFinished() && timer.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    dialog.grab().save(folder_ + QLatin1Char('/') + dialog.objectName() + QStringLiteral(".png"));
    dialog.accept();
    return QDialog::Accepted;
  }

 private:
  QString folder_;
};

// Lets the window lay itself out and paint before it is grabbed.
void Settle() {
  for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// settings.png and result.png (the README's picture) as the window starts,
// then the three main pages (Settings, Result, Explorer) at three window
// sizes in the default and the "Night" looks: "<page>_<width>x<height>_<look>.png".
void SavePages(orvalin::gui::MainWindow& window, const QString& folder) {
  window.RightTabs()->setCurrentIndex(0);
  window.LeftTabs()->setCurrentIndex(0);
  Settle();
  window.grab().save(folder + QStringLiteral("/settings.png"));
  window.RightTabs()->setCurrentIndex(1);
  window.LeftTabs()->setCurrentIndex(1);
  Settle();
  window.grab().save(folder + QStringLiteral("/result.png"));

  const QSize sizes[] = {{800, 600}, {1280, 800}, {1920, 1080}};
  for (const QString& look : {QStringLiteral("Default"), QStringLiteral("Night")}) {
    window.SelectLook(look);
    for (const QSize& size : sizes) {
      window.resize(size);
      const QString suffix =
          QStringLiteral("_%1x%2_%3.png").arg(size.width()).arg(size.height()).arg(look.toLower());
      const auto grab = [&](const char* page, int right, int left) {
        window.RightTabs()->setCurrentIndex(right);
        window.LeftTabs()->setCurrentIndex(left);
        Settle();
        window.grab().save(folder + QLatin1Char('/') + QLatin1String(page) + suffix);
      };
      grab("settings", 0, 0);
      grab("result", 1, 0);
      grab("explorer", 1, 1);
    }
  }
  window.SelectLook(QStringLiteral("Default"));
}

}  // namespace

int main(int argc, char** argv) {
  orvalin::ReleaseLargeBlocksWhenFreed();
  // Answered before Qt starts, so it works without a display.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("orvalin %s\n", orvalin::gui::kProgramVersion);
      return 0;
    }
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvalin"));
  const QString shots = qEnvironmentVariable("ORVALIN_SCREENSHOT_DIR");
  if (shots.isEmpty()) {
    orvalin::gui::MainWindow window;
    window.show();
    // "orvalin PROJECT", as the desktop entry starts it for a project file.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1 && !arguments[1].startsWith(QLatin1Char('-'))) {
      const QString path = QFileInfo(arguments[1]).absoluteFilePath();
      QTimer::singleShot(0, &window, [&window, path] { window.ReopenProject(path); });
    }
    return QApplication::exec();
  }
  QDir().mkpath(shots);
  ScreenshotPrompts prompts(shots);
  orvalin::gui::MainWindow window(&prompts);
  window.show();
  QTimer::singleShot(1000, &window, [&window, shots] {
    // With ORVALIN_SCREENSHOT_SEARCH naming a folder, search it first.
    const QString folder = qEnvironmentVariable("ORVALIN_SCREENSHOT_SEARCH");
    if (!folder.isEmpty()) {
      window.IncludedFolders()->SetPaths({folder});
      window.StartSearch();
      window.Results()->DuplicatesView()->FocusRow(0);
      window.Results()->ShowCurrentFile(true, 0);
    }
    SavePages(window, shots);
    window.close();
  });
  return QApplication::exec();
}
