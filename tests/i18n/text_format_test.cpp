/*
 * Checks FormatText. %d and %N:d take values, and %d counts on from the last index used. All other
 * text is copied, and a placeholder with no value stays as written.
 */
#include "i18n/text_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvalin {
namespace {

struct FormatCase {
  const char* pattern;
  std::vector<long long> values;
  const char* expected;
};

TEST(FormatTextTest, FillsPlaceholders) {
  // In "%1:d %d %0:d %d" with 10, 20, 30: %1:d gives 20 and the %d after it takes index 2 (30).
  // Then %0:d gives 10 and the last %d takes index 1 (20).
  const FormatCase cases[] = {
      {"Total %d files was found", {12}, "Total 12 files was found"},
      {"Total %d files was found. [ %d ] files ( %d KB) marked",
       {5, 2, 1024},
       "Total 5 files was found. [ 2 ] files ( 1024 KB) marked"},
      {"Folders scanned: %0:d", {7}, "Folders scanned: 7"},
      {"%0:d and %0:d", {3}, "3 and 3"},
      {"%1:d %d %0:d %d", {10, 20, 30}, "20 30 10 20"},  // "%d" goes on after an explicit index
      {"%d", {-42}, "-42"},
      {"%d", {9'000'000'000LL}, "9000000000"},
      {"no placeholder", {1}, "no placeholder"},
      {"", {}, ""},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatText(c.pattern, c.values), c.expected) << c.pattern;
  }
}

TEST(FormatTextTest, CopiesEverythingElseAsItIs) {
  // "%%" is no escape: in "50%%d" the first % is copied as it is and %d takes 4.
  const FormatCase cases[] = {
      {"100% done", {1}, "100% done"},
      {"%s %x %5d %%", {1}, "%s %x %5d %%"},
      {"%", {1}, "%"},
      {"%0", {1}, "%0"},
      {"%0:", {1}, "%0:"},
      {"%:d", {1}, "%:d"},
      {"50%%d", {4}, "50%4"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatText(c.pattern, c.values), c.expected) << c.pattern;
  }
}

// A translation may ask for more values than the caller has.
TEST(FormatTextTest, MissingValuesLeaveThePlaceholderAsWritten) {
  EXPECT_EQ(FormatText("%d of %d", {1}), "1 of %d");
  EXPECT_EQ(FormatText("%3:d", {1, 2}), "%3:d");
  // An index too large for 64 bits is also left as written.
  EXPECT_EQ(FormatText("%99999999999999999999:d", {1}), "%99999999999999999999:d");
  EXPECT_EQ(FormatText("Files scanned: %0:d", {}), "Files scanned: %0:d");
}

}  // namespace
}  // namespace orvalin
