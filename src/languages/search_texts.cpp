#include "languages/search_texts.h"

namespace orvalin {

SearchTexts SearchTextsFromTable(const LanguageTable& table) {
  SearchTexts texts;
  texts.StartSearch = table.LookupText(125);
  texts.FinishSearch = table.LookupText(126);
  for (int step = 0; step < 3; ++step) texts.Steps[step] = table.LookupText(215 + step);
  texts.Suspend = table.LookupText(218);
  texts.Resume = table.LookupText(219);
  return texts;
}

}  // namespace orvalin
