// The search log's texts in the current language. The search itself knows no
// language table; the caller takes the texts once before starting a run.
#pragma once

#include "i18n/language_table.h"
#include "search/search_run.h"

namespace orvalin {

SearchTexts SearchTextsFromTable(const LanguageTable& table);

}  // namespace orvalin
