/*
 * Fills a SearchTexts from the current language table: the start and finish lines, the three step
 * names at indexes 0 to 2, and the suspend and resume captions.
 */
#include "languages/search_texts.h"

namespace orvalin {

SearchTexts SearchTextsFromTable(const LanguageTable& table) {
  SearchTexts texts;
  texts.StartSearch = table.LookupText(TextId::kSearchStartedLine);
  texts.FinishSearch = table.LookupText(TextId::kSearchFinishedLine);
  texts.Steps[0] = table.LookupText(TextId::kStepFindFiles);
  texts.Steps[1] = table.LookupText(TextId::kStepReadContents);
  texts.Steps[2] = table.LookupText(TextId::kStepCompareFiles);
  texts.Suspend = table.LookupText(TextId::kSuspend);
  texts.Resume = table.LookupText(TextId::kResume);
  return texts;
}

}  // namespace orvalin
