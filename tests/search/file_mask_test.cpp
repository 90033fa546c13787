/*
 * Tests FileMask::Compile and Matches over a table of mask and name pairs, the refusal of
 * malformed masks with an error that quotes the mask, and CompileFileMasks with MatchesAnyMask,
 * which keep a list's valid masks and collect errors for the rest.
 */
#include "search/file_mask.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

TEST(FileMask, MatchesWholeNamesByTheRules) {
  struct Case {
    const char* mask;
    const char* name;
    bool matches;
  };
  // Each mask must match the whole name: "*.jpg" fails on "x.jpg.bak", only ASCII a-z fold case,
  // and "?" takes one character however many bytes it spans.
  const Case cases[] = {
      {"*.*", "photo.jpg", true},
      {"*.*", "Makefile", false},  // the default mask needs a dot
      {"*", "Makefile", true},
      {"*", "", true},
      {"*.jpg", "HOLIDAY.JPG", true},  // a-z match their capitals
      {"*.JPG", "holiday.jpg", true},
      {"*.jpg", "holiday.jpeg", false},
      {"*.jpg", "x.jpg.bak", false},
      {" *.png", "a.png", false},  // a blank after ";" stays in the mask
      {" *.png", " a.png", true},
      {"?.txt", "a.txt", true},
      {"?.txt", "ab.txt", false},
      {"?.txt", ".txt", false},
      {"?.txt", "é.txt", true},  // one character, two bytes
      {"é*", "É.txt", false},    // only a-z fold
      {"*?.txt", ".txt", true},  // "?" right after "*" is ignored
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXcYb", false},
      {"[abc]*", "Bob", true},
      {"[a-c]x", "Cx", true},
      {"[a-c]x", "dx", false},
      {"[!a-c]x", "dx", true},
      {"[!a-c]x", "Ax", false},
      {"[0-9][0-9].log", "42.log", true},
      {"[0-9][0-9].log", "4a.log", false},
      {"file[.]txt", "file.txt", true},
      {"*[*]", "star*", true},
  };
  // Every mask in the table must compile before its match is checked.
  for (const Case& c : cases) {
    const auto mask = FileMask::Compile(c.mask);
    ASSERT_TRUE(mask) << c.mask;
    EXPECT_EQ(mask->Matches(c.name), c.matches) << c.mask << " vs " << c.name;
  }
}

TEST(FileMask, RefusesMalformedMasksWithAReason) {
  // Thirty stars form one run and are accepted. Thirty "*a" pairs are accepted and thirty-one
  // refused, so the limit counts star runs, not stars.
  const std::string thirty(30, '*');
  std::string thirty_one_runs;
  for (int i = 0; i < 31; ++i) thirty_one_runs += "*a";
  std::string thirty_runs;
  for (int i = 0; i < 30; ++i) thirty_runs += "*a";
  EXPECT_TRUE(FileMask::Compile(thirty));  // one run, however long
  EXPECT_TRUE(FileMask::Compile(thirty_runs));
  // The bad masks are unclosed brackets, an empty set, a range with no end, a reversed range, an
  // unclosed negation and too many star runs.
  for (const std::string& bad : {std::string("[abc"), std::string("[]"), std::string("[a-]x"),
                                 std::string("[z-a]"), std::string("x[!"), thirty_one_runs}) {
    std::string error;
    EXPECT_FALSE(FileMask::Compile(bad, &error)) << bad;
    // The error text must quote the refused mask.
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
}

TEST(FileMask, CompiledListKeepsTheValidMasks) {
  std::vector<std::string> errors;
  // The malformed "[x" is dropped with one error, and the two valid masks are kept.
  const auto masks = CompileFileMasks({"*.txt", "[x", "*.md"}, errors);
  ASSERT_EQ(masks.size(), 2u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(MatchesAnyMask(masks, "notes.md"));
  EXPECT_FALSE(MatchesAnyMask(masks, "x"));
  // An empty mask list matches nothing.
  EXPECT_FALSE(MatchesAnyMask({}, "a.txt"));
}

}  // namespace
}  // namespace orvalin
