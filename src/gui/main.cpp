#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTimer>

#include "main_window.h"

namespace {

// With ORVALIN_SCREENSHOT_DIR set, the program saves pictures of its pages
// there and quits: scripts/screenshots.sh uses it to look at the windows.
void ScheduleScreenshots(orvalin::gui::MainWindow& window, const QString& folder) {
  QDir().mkpath(folder);
  QTimer::singleShot(1500, &window, [&window, folder] {
    window.RightTabs()->setCurrentIndex(0);
    window.LeftTabs()->setCurrentIndex(0);
    QApplication::processEvents();
    window.grab().save(folder + QStringLiteral("/settings.png"));
    window.RightTabs()->setCurrentIndex(1);
    window.LeftTabs()->setCurrentIndex(1);
    QApplication::processEvents();
    window.grab().save(folder + QStringLiteral("/result.png"));
    window.close();
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvalin"));
  orvalin::gui::MainWindow window;
  window.show();
  const QString shots = qEnvironmentVariable("ORVALIN_SCREENSHOT_DIR");
  if (!shots.isEmpty()) ScheduleScreenshots(window, shots);
  return QApplication::exec();
}
