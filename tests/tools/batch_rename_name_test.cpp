/*
 * Checks BatchRenameNewName, which builds a file name from a template, the old name, a running
 * number and a fixed date, then applies a case rule to the name and the extension.
 */
#include "tools/batch_rename_name.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

// Year, month, day, hour, minute and second of the fixed date come first; the date fields below
// read from them.
const CivilDateTime kMarch5 = {2011, 3, 5, 9, 4, 7, 0};

TEST(BatchRenameNewName, ExamplesWithNumberSeven) {
  struct Case {
    const char* templ;
    int rule;
    const char* expected;
  };
  // The expected names match filling the leftmost remaining run of "#" first: every occurrence of
  // that many "#" gets the padded number. So "##-####" becomes "07-0707", while "####-##" becomes
  // "0007-07". Rule numbers map through RenameCaseRuleOf, and an unknown one such as 42 changes no
  // letter case.
  const Case cases[] = {
      {"image_#####", 0, "image_00007.JPG"}, {"pic-####-*", 0, "pic-0007-IMG_0001.JPG"},
      {"image_#####", 3, "image_00007.jpg"}, {"##-####", 0, "07-0707.JPG"},
      {"####-##", 0, "0007-07.JPG"},         {"*", 0, "IMG_0001.JPG"},
      {"  *\t", 1, "img_0001.JPG"},          {"*", 2, "IMG_0001.jpg"},
      {"Pic-*", 4, "PIC-IMG_0001.JPG"},      {"Pic-*", 5, "Pic-IMG_0001.JPG"},
      {"pic-*", 6, "PIC-IMG_0001.JPG"},      {"###", 42, "007.JPG"},  // unknown rule: no change
      {"a#b##c###", 0, "a7b77c777.JPG"},  // width 1 first: every single "#" becomes 7
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BatchRenameNewName("IMG_0001.JPG", c.templ, RenameCaseRuleOf(c.rule), 7, kMarch5), c.expected)
        << c.templ << " rule " << c.rule;
  }
}

TEST(BatchRenameNewName, DateFieldsInAnyLetterCase) {
  EXPECT_EQ(BatchRenameNewName("a.png", "photo-$D-$M-$Y-###", RenameCaseRule::kNoChange, 12, kMarch5),
            "photo-05-03-2011-012.png");
  // Field letters work in either case, and $n is the minute.
  EXPECT_EQ(BatchRenameNewName("a.png", "$y$m$d_$h$n$s", RenameCaseRule::kNoChange, 1, kMarch5),
            "20110305_090407.png");
  // The original name is put in after the fields, so its own "$Y" or "#" stays.
  EXPECT_EQ(BatchRenameNewName("$Y#.txt", "*-#", RenameCaseRule::kNoChange, 3, kMarch5), "$Y#-3.txt");
}

TEST(BatchRenameNewName, NumbersLongerThanTheRunStayWhole) {
  EXPECT_EQ(BatchRenameNewName("f.txt", "x-##", RenameCaseRule::kNoChange, 99, kMarch5), "x-99.txt");
  EXPECT_EQ(BatchRenameNewName("f.txt", "x-##", RenameCaseRule::kNoChange, 150, kMarch5), "x-150.txt");
  // The minus sign comes before the zero padding, giving -005 for three digits.
  EXPECT_EQ(BatchRenameNewName("f.txt", "x-###", RenameCaseRule::kNoChange, -5, kMarch5), "x--005.txt");
}

TEST(BatchRenameNewName, ExtensionIsTheLastDotOnwardAndAlwaysKept) {
  EXPECT_EQ(BatchRenameNewName("README", "*", RenameCaseRule::kNameAndExtensionLower, 1, kMarch5), "readme");
  EXPECT_EQ(BatchRenameNewName("README", "doc", RenameCaseRule::kExtensionUpper, 1, kMarch5), "doc");
  EXPECT_EQ(BatchRenameNewName("a.tar.gz", "*", RenameCaseRule::kExtensionUpper, 1, kMarch5), "a.tar.GZ");
  // The template's own dot stays in the name. The extension comes from the old name's last dot,
  // and a name with no dot gets none.
  EXPECT_EQ(BatchRenameNewName("a.tar.gz", "new.txt", RenameCaseRule::kNoChange, 1, kMarch5), "new.txt.gz");
}

TEST(BatchRenameNewName, CaseRulesKeepBytesThatAreNotUtf8) {
  // Only the valid bytes change case; the 0xFF byte passes through.
  EXPECT_EQ(BatchRenameNewName("a\xFF.TXT", "*", RenameCaseRule::kNameAndExtensionLower, 1, kMarch5),
            "a\xFF.txt");
}

}  // namespace
}  // namespace orvalin
