/*
 * Runs the hash command through RunCli and checks its text and JSON output, per-file failures,
 * usage errors and help, then checks JsonString directly. A text line is the algorithm name, the
 * key and the path, separated by two spaces. The key is "$ " followed by capital hex, or an error
 * message in its place. A file that cannot be read makes the run exit with kExitFailed, while the
 * other files are still reported in order.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "command_registry.h"
#include "json_writer.h"
#include "support/temp_dir.h"

namespace orvalin::cli {
namespace {

struct Result {
  int status;
  std::string out, err;
};

Result RunHash(std::vector<std::string> args) {
  args.insert(args.begin(), "hash");
  std::ostringstream out, err;
  const int status = RunCli(args, {out, err});
  return {status, out.str(), err.str()};
}

class HashCommandTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
  // Written when the fixture is built, after dir_ exists, since members initialise in declaration
  // order.
  std::string abc_ = dir_.WriteFile("abc.txt", "abc");
};

TEST_F(HashCommandTest, DefaultIsCrc32InCapitals) {
  const Result r = RunHash({abc_});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.out, "CRC32  $ 73BB8C64  " + abc_ + "\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(HashCommandTest, AlgorithmsByNameInAnyCaseAndAll) {
  // Both the spaced and the '=' form work, names match in any case but print in their listed
  // spelling, and digests come out in the order the options were given.
  Result r = RunHash({"--algorithm", "crc32b", "--algorithm=Tiger128", abc_});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.out,
            "CRC32B  $ C2412435  " + abc_ + "\nTIGER128  $ F258C1E88414AB2A527AB541FFC5B8BF  " + abc_ + "\n");
  r = RunHash({"--all", abc_});
  EXPECT_EQ(r.status, kExitOk);
  std::istringstream lines(r.out);
  std::vector<std::string> names;
  // The first word of each line is the algorithm name; --all gives one line per algorithm in a
  // fixed order.
  for (std::string line; std::getline(lines, line);) names.push_back(line.substr(0, line.find(' ')));
  EXPECT_EQ(names, (std::vector<std::string>{"Adler32", "CRC32", "CRC32B", "HAVAL128", "HAVAL160", "HAVAL192",
                                             "MD2", "MD4", "MD5", "RIPE-MD128", "RIPE-MD160", "SHA1",
                                             "TIGER128", "TIGER160", "TIGER192"}));
}

TEST_F(HashCommandTest, LimitDigestsPositionsZeroThroughLimit) {
  // With --limit 2 the bytes at positions 0, 1 and 2 are digested, so the key equals that of
  // abc.txt.
  const std::string path = dir_.WriteFile("abcdef.txt", "abcdef");
  EXPECT_EQ(RunHash({"--limit", "2", path}).out, "CRC32  $ 73BB8C64  " + path + "\n");  // "abc"
  // A limit past the end of the file digests the whole file.
  EXPECT_EQ(RunHash({"--limit=100", path}).out, RunHash({path}).out);
}

TEST_F(HashCommandTest, FailuresAreReportedPerFileWithStatusOne) {
  const std::string missing = dir_.Join("missing");
  const std::string empty = dir_.WriteFile("empty", "");
  const Result r = RunHash({missing, empty, abc_});
  // One unreadable file is enough for status failed, even though the other two are hashed.
  EXPECT_EQ(r.status, kExitFailed);
  // An empty file is no failure: its key is the digest of empty input.
  EXPECT_EQ(r.out, "CRC32  Error: Could not open file  " + missing + "\nCRC32  $ 00000000  " + empty +
                       "\nCRC32  $ 73BB8C64  " + abc_ + "\n");
}

TEST_F(HashCommandTest, JsonOutput) {
  // A name with a quote, a backslash and a tab checks that paths are escaped in the JSON.
  const std::string odd = dir_.WriteFile("quote\"back\\slash\ttab", "abc");
  const Result r = RunHash({"--json", "--algorithm", "MD5", odd, dir_.Join("missing")});
  EXPECT_EQ(r.status, kExitFailed);
  // JSON text is lowercase hex without the "$ " prefix; a failed file has a nonzero status and its
  // message as text.
  EXPECT_EQ(r.out,
            "[\n  {\"path\": " + JsonString(odd) +
                ", \"algorithm\": \"MD5\", \"status\": 0, \"text\": \"900150983cd24fb0d6963f7d28e17f72\"},\n"
                "  {\"path\": " +
                JsonString(dir_.Join("missing")) +
                ", \"algorithm\": \"MD5\", \"status\": 5, \"text\": \"Could not open file\"}\n]\n");
  EXPECT_NE(r.out.find("quote\\\"back\\\\slash\\ttab"), std::string::npos);
}

TEST_F(HashCommandTest, UsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {},                              // no file
      {"--algorithm", "SHA256", "x"},  // not one of the fifteen
      {"--algorithm"},                 // name missing
      {"--limit", "-5", "x"},          // not a position
      {"--limit", "12abc", "x"},
      {"--limit", "99999999999999999999999", "x"},
      {"--frobnicate", "x"},
  };
  for (const auto& args : cases) {
    const Result r = RunHash(args);
    EXPECT_EQ(r.status, kExitUsage) << ::testing::PrintToString(args);
    EXPECT_EQ(r.out, "");
    // Every usage error points to hash's own help.
    EXPECT_NE(r.err.find("orvalin-cli hash --help"), std::string::npos);
  }
  // An unknown name lists the known ones, starting with the first three in listing order.
  EXPECT_NE(RunHash({"--algorithm", "nope", "x"}).err.find("Adler32, CRC32, CRC32B"), std::string::npos);
}

TEST_F(HashCommandTest, HelpNamesEveryOptionAndAlgorithm) {
  const Result r = RunHash({"--help"});
  EXPECT_EQ(r.status, kExitOk);
  for (const char* text : {"--algorithm", "--all", "--limit", "--json", "RIPE-MD160", "TIGER192"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  }
}

TEST_F(HashCommandTest, DoubleDashEndsOptions) {
  const std::string dashed = dir_.WriteFile("-n", "abc");
  const Result r = RunHash({"--", dashed.substr(dashed.rfind('/') + 1)});
  EXPECT_EQ(r.status, kExitFailed);  // relative "-n" is looked up in the working folder
  // The message names "-n" as a file, showing that "--" stopped it being read as an option.
  EXPECT_NE(r.out.find("Error: Could not open file  -n"), std::string::npos);
}

TEST(JsonWriter, EscapesTextAndKeepsStrayBytesApart) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
      {std::string_view("\x01\x1f\0", 3), "\"\\u0001\\u001f\\u0000\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      // Stray bytes become U+DC80 + byte, as os.fsdecode makes them.
      {"bad\xFF.txt", R"("bad\udcff.txt")"},
      {"\xC3", R"("\udcc3")"},                      // cut short
      {"\xC0\xAF", R"("\udcc0\udcaf")"},            // overlong
      {"\xED\xA0\x80", R"("\udced\udca0\udc80")"},  // surrogate
      {"\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},         // a real U+FFFD stays itself
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(JsonString(input), expected);
}

}  // namespace
}  // namespace orvalin::cli
