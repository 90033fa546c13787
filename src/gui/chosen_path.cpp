/*
 * Turns a path from a Qt file dialog back into the exact bytes on disk, one component at a time,
 * starting from the root. A component without U+FFFD is encoded straight to bytes. A component
 * with U+FFFD is looked up among the real entries of the folder built so far, and exactly one
 * entry must decode to the same text. The status stays kFound unless a step returns early.
 */
#include "chosen_path.h"

#include <QFile>
#include <QStringList>

#include "platform/folder_listing.h"

namespace orvalin::gui {

ChosenPath ResolveChosenPath(const QString& chosen, bool may_be_new) {
  ChosenPath result;
  // A relative path cannot be matched against any folder, so it counts as absent.
  if (!chosen.startsWith(QLatin1Char('/'))) {
    result.status = ChosenPathStatus::kAbsent;
    return result;
  }
  // SkipEmptyParts makes doubled and trailing slashes harmless, so "/a//b/" walks "a" then "b".
  const QStringList components = chosen.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  std::string path = "/";
  for (qsizetype i = 0; i < components.size(); ++i) {
    const QString& component = components[i];
    const bool last = i + 1 == components.size();
    // Only a replacement character can stand for bytes Qt could not decode;
    // any other text has exactly one spelling in bytes.
    if (!component.contains(QChar::ReplacementCharacter)) {
      path = JoinPath(path, QFile::encodeName(component).toStdString());
      continue;
    }
    std::error_code error;
    std::string match;
    int matches = 0;
    for (const FolderEntry& entry : ListFolder(path, error)) {
      const QByteArray raw(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
      if (QFile::decodeName(raw) == component) {
        match = entry.name;
        ++matches;
      }
    }
    // Two entries that both decode to the chosen text cannot be told apart, so this fails even on
    // the last component.
    if (matches > 1) {
      result.status = ChosenPathStatus::kAmbiguous;
      return result;
    }
    if (matches == 0) {
      // Only the last component may name nothing, and only when a new name is allowed; it is then
      // encoded as typed.
      if (!(last && may_be_new)) {
        result.status = ChosenPathStatus::kAbsent;
        return result;
      }
      match = QFile::encodeName(component).toStdString();
    }
    path = JoinPath(path, match);
  }
  result.bytes = path;
  return result;
}

}  // namespace orvalin::gui
