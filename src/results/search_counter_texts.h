// The five counter lines of a search, in window order: folders scanned,
// folders skipped, files scanned, files skipped, duplicates found (texts
// 163-167 with their numbers). The progress window, the main window's status
// bar and orvalin-cli find all show them.
#pragma once

#include <array>
#include <string>

#include "i18n/language_table.h"
#include "search/search_monitor.h"

namespace orvalin {

enum class SearchCounter { kFoldersScanned, kFoldersSkipped, kFilesScanned, kFilesSkipped, kDuplicatesFound };
inline constexpr std::size_t kSearchCounterCount = 5;

std::array<std::string, kSearchCounterCount> SearchCounterTexts(const SearchCountersSnapshot& counters,
                                                                const LanguageTable& texts);

}  // namespace orvalin
