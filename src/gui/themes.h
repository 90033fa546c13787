// Named looks of the program: "Default" (the plain Qt look), a few built-in
// looks, and one per ".skn" file (a Qt style sheet) in the "Skins" folder
// beside the program. Selecting a look restyles the whole application.
// GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

namespace orvalin::gui {

class Themes {
 public:
  // Built-in looks plus the skins found in `skins_folder` (may not exist).
  explicit Themes(const QString& skins_folder);

  QStringList Names() const;
  QString Current() const { return current_; }
  // Selects a look by name; an unknown name or the current one changes nothing.
  // Returns whether the look changed.
  bool Select(const QString& name);

 private:
  struct Look {
    QString name;
    QString style_sheet;
    bool built_in_palette;
  };
  void Apply(const Look& look);

  QList<Look> looks_;
  QString current_;
  QString original_style_;
};

}  // namespace orvalin::gui
