// Texts of the language table as Qt strings. GUI thread only.
#pragma once

#include <QString>

#include "i18n/language_table.h"

namespace orvalin::gui {

inline QString UiText(const LanguageTable& table, TextId id) {
  return QString::fromStdString(table.LookupText(id));
}

}  // namespace orvalin::gui
