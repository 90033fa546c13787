#include "results/search_counter_texts.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

// Each counter gets its own number and its own text, in window order, and a
// language's texts are the ones shown.
TEST(SearchCounterTexts, EachCounterInItsOwnLine) {
  LanguageTable texts;
  const SearchCountersSnapshot counters{11, 22, 33, 44, 55};
  EXPECT_EQ(SearchCounterTexts(counters, texts),
            (std::array<std::string, kSearchCounterCount>{"Folders scanned: 11", "Folders skipped: 22",
                                                          "Files scanned: 33", "Files skipped: 44",
                                                          "Duplicates found: 55"}));
  texts.Assign({"165=Dateien: %0:d"});
  EXPECT_EQ(SearchCounterTexts({}, texts)[std::size_t(SearchCounter::kFilesScanned)], "Dateien: 0");
}

}  // namespace
}  // namespace orvalin
