/*
 * Builds the list of looks once, with the built-in ones first and then one per readable .skn file.
 * Select finds a look by name and hands it to Apply. Apply restyles the whole application in a
 * fixed order: first the style, then the palette, then the style sheet. Each step reads what the
 * step before it set. The palette is taken from the style that was just chosen, and the header
 * colour comes from the palette that was just set.
 */
#include "themes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace orvalin::gui {

namespace {

// The name under which Apply restores the style the application started with.
const QString kDefault = QStringLiteral("Default");

QPalette LookPalette(const QString& name) {
  QPalette palette = QApplication::style()->standardPalette();
  // Colour roles set without a group apply to every group. The text roles are set for Active and
  // Inactive only, so Disabled then gets its own grey.
  const auto set = [&palette](QColor window, QColor base, QColor button, QColor highlight,
                              QColor text = Qt::black) {
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Base, base);
    // AlternateBase follows the window colour, made 5% lighter.
    palette.setColor(QPalette::AlternateBase, window.lighter(105));
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
      palette.setColor(group, QPalette::WindowText, text);
      palette.setColor(group, QPalette::ButtonText, text);
      palette.setColor(group, QPalette::Text, text);
    }
    // Disabled controls must look disabled in every look.
    const QColor grey = text.lightness() > 128 ? QColor(120, 120, 120) : QColor(150, 150, 150);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, grey);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, grey);
    palette.setColor(QPalette::Disabled, QPalette::Text, grey);
  };
  // Any other name, "Default" included, returns the current style's standard palette unchanged.
  if (name == QLatin1String("Office 2007 Blue"))
    set(QColor(214, 228, 244), Qt::white, QColor(197, 217, 241), QColor(51, 153, 255));
  else if (name == QLatin1String("Dream"))
    set(QColor(236, 230, 245), QColor(252, 250, 255), QColor(220, 210, 238), QColor(128, 90, 180));
  else if (name == QLatin1String("Office 2007 Silver"))
    set(QColor(233, 235, 238), Qt::white, QColor(218, 222, 228), QColor(90, 110, 140));
  else if (name == QLatin1String("Olive"))
    set(QColor(230, 235, 215), QColor(252, 253, 246), QColor(214, 223, 190), QColor(110, 130, 60));
  else if (name == QLatin1String("Night"))
    set(QColor(53, 53, 58), QColor(35, 35, 38), QColor(60, 60, 66), QColor(42, 130, 218),
        QColor(230, 230, 230));
  return palette;
}

}  // namespace

Themes::Themes(const QString& skins_folder) {
  // Each of these names except "Default" matches one branch of LookPalette.
  for (const char* name : {"Default", "Office 2007 Blue", "Office 2007 Silver", "Dream", "Olive", "Night"})
    looks_.append({QString::fromLatin1(name), QString(), true});
  const QDir skins(skins_folder);
  // Only files ending in .skn are read, sorted by name, and a missing folder gives an empty list.
  // A skin named like a built-in look is still appended, but Select stops at the first match,
  // which is the built-in one.
  for (const QFileInfo& file : skins.entryInfoList({QStringLiteral("*.skn")}, QDir::Files, QDir::Name)) {
    QFile sheet(file.absoluteFilePath());
    // An unreadable skin is skipped without a message.
    if (!sheet.open(QIODevice::ReadOnly)) continue;
    // completeBaseName drops only the last suffix, so "Blue.v2.skn" becomes the look "Blue.v2".
    looks_.append({file.completeBaseName(), QString::fromUtf8(sheet.readAll()), false});
  }
  // Nothing is applied here; because current_ records Default, selecting Default first returns
  // false and restyles nothing.
  current_ = kDefault;
  // With no style this stays empty, and then Default falls back to Fusion as well.
  if (QApplication::style()) original_style_ = QApplication::style()->name();
}

QStringList Themes::Names() const {
  QStringList names;
  for (const Look& look : looks_) names << look.name;
  return names;
}

bool Themes::Select(const QString& name) {
  // Selecting the current look returns before the search, so no restyle happens.
  if (name == current_) return false;
  for (const Look& look : looks_) {
    if (look.name != name) continue;
    Apply(look);
    current_ = name;
    return true;
  }
  return false;
}

void Themes::Apply(const Look& look) {
  auto* app = qobject_cast<QApplication*>(QApplication::instance());
  // Without a QApplication nothing is restyled, yet Select still records the new name.
  if (!app) return;
  // Fusion honours palettes on every platform, so the looks show as designed.
  QApplication::setStyle(QStyleFactory::create(
      look.name == kDefault && !original_style_.isEmpty() ? original_style_ : QStringLiteral("Fusion")));
  // Skins get the standard palette of the style that was just set.
  QApplication::setPalette(look.built_in_palette ? LookPalette(look.name)
                                                 : QApplication::style()->standardPalette());
  QString sheet = look.style_sheet;
  // Only built-in looks other than Default get the header rule, so a skin's sheet is used exactly
  // as read.
  if (look.built_in_palette && look.name != kDefault) {
    // Skinned list headers: the look's header colour and a silver line at the
    // right edge of every cell.
    const QColor header = QApplication::palette().color(QPalette::Button);
    sheet += QStringLiteral(
                 "QHeaderView::section { background-color: %1; border: none;"
                 " border-right: 1px solid silver; border-bottom: 1px solid silver; padding: 1px 4px; }")
                 .arg(header.name());
  }
  // An empty sheet, as Default has, removes any sheet an earlier look installed.
  app->setStyleSheet(sheet);
}

}  // namespace orvalin::gui
