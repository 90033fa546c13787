/*
 * Formats the five search counter lines by pairing each snapshot value with the text id at the
 * same position. Each looked-up text is filled with its single number. Both arrays follow the
 * SearchCounter order, so lines[i] belongs to counter i.
 */
#include "results/search_counter_texts.h"

#include "i18n/text_format.h"

namespace orvalin {

std::array<std::string, kSearchCounterCount> SearchCounterTexts(const SearchCountersSnapshot& counters,
                                                                const LanguageTable& texts) {
  // The order here must match kTexts and the SearchCounter enum.
  const std::int64_t values[kSearchCounterCount] = {counters.FoldersScanned, counters.FoldersSkipped,
                                                    counters.FilesScanned, counters.FilesSkipped,
                                                    counters.DuplicatesFound};
  constexpr TextId kTexts[kSearchCounterCount] = {TextId::kFoldersScanned, TextId::kFoldersSkipped,
                                                  TextId::kFilesScanned, TextId::kFilesSkipped,
                                                  TextId::kDuplicatesFound};
  std::array<std::string, kSearchCounterCount> lines;
  for (std::size_t i = 0; i < kSearchCounterCount; ++i)
    lines[i] = FormatText(texts.LookupText(kTexts[i]), {values[i]});
  return lines;
}

}  // namespace orvalin
