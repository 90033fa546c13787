// How names and dates become text in the CLI's outputs: one-line quoting
// in text mode, ISO dates in JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "json_writer.h"
#include "record_fields.h"
#include "shell_quoted.h"

namespace orvalin::cli {
namespace {

// Tests the text forms of names and dates. ShellQuotedName must leave printable valid UTF-8 as it
// stands and turn anything else into a one-line $'...' form with escapes. IsoLocalDateTime turns
// day-count values into ISO text with the local offset in force on that day, and gives empty text
// for values it cannot place, which the JSON writer turns into null. The date tests set TZ to
// POSIX rules and restore it afterwards.
TEST(ShellQuotedName, PlainNamesStayAndOthersAreQuotedOnOneLine) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"/music/a b's.mp3", "/music/a b's.mp3"},
      {"/m/\xc3\xa9t\xc3\xa9", "/m/\xc3\xa9t\xc3\xa9"},
      {"/m/bad\xff", R"($'/m/bad\xFF')"},
      {"/m/bad\xef\xbf\xbd", "/m/bad\xef\xbf\xbd"},
      {"/m/two\nlines", R"($'/m/two\nlines')"},
      {"/m/tab\t'q'\\", R"($'/m/tab\t\'q\'\\')"},
      {"/m/c1\xc2\x85", R"($'/m/c1\xC2\x85')"},
      {"$'x'", R"($'$\'x\'')"},  // a name that looks quoted is quoted itself
  };
  for (const auto& c : cases) EXPECT_EQ(ShellQuotedName(c.name), c.shown) << c.name;
}

class IsoDateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // TZ is remembered, including whether it was unset, so TearDown can put back exactly that.
    saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // tzset makes the C library read TZ again; without it, later local-time conversions could keep
    // using the test zone.
    tzset();
  }
  static void UseZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  std::optional<std::string> saved_;
};

TEST_F(IsoDateTest, LocalTimeWithTheOffsetInForceThatDay) {
  UseZone("CET-1CEST,M3.5.0,M10.5.0/3");  // a POSIX rule needs no zone database
  // The rule gives +01:00 in December and +02:00 in July; the seventh field, 250, shows up as
  // .250.
  EXPECT_EQ(IsoLocalDateTime(EncodeDateTime({2026, 12, 14, 10, 41, 50})), "2026-12-14T10:41:50+01:00");
  EXPECT_EQ(IsoLocalDateTime(EncodeDateTime({2026, 7, 1, 8, 0, 0, 250})), "2026-07-01T08:00:00.250+02:00");
  UseZone("EST5");
  EXPECT_EQ(IsoLocalDateTime(EncodeDateTime({2000, 2, 29, 23, 59, 59})), "2000-02-29T23:59:59-05:00");
  UseZone("UTC0");
  // Day 0 is 1899-12-30 at midnight, so 2.5 in the next file becomes 1900-01-01 at noon.
  EXPECT_EQ(IsoLocalDateTime(0.0), "1899-12-30T00:00:00+00:00");
}

TEST_F(IsoDateTest, NoDateIsNullInJson) {
  // NaN, a huge value and a large negative one all count as no date.
  for (const double value : {std::nan(""), 1e300, -1e7}) {
    EXPECT_EQ(IsoLocalDateTime(value), "");
    std::string json;
    AppendJsonObject(json, {{"WriteTime", DateValue{value}}});
    EXPECT_EQ(json, R"({"WriteTime": null})");
  }
}

}  // namespace
}  // namespace orvalin::cli
