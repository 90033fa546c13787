// The about window: program name, version and release date, the web links
// (opened in the browser) and "Close". GUI thread only.
#pragma once

#include <QDialog>

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(const LanguageTable& texts, QWidget* parent = nullptr);
};

}  // namespace orvalin::gui
