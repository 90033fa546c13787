/*
 * Tests the hash export. ExportLine builds one line of up to three chosen columns from a row's
 * key, path and size, and ExportLines does this for a search or duplicate list. ExportFileBytes
 * and SaveExportFile write the lines as 8-bit or UTF-16 text. The checksum lists for md5sum and
 * sha1sum are covered from the escaped line through to running the tools on a saved list.
 */
#include "tools/hash_export.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "hash/file_digest.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using Col = ExportColumn;

// Builds options with three columns, a separator and a quote style; the defaults are a blank and
// double quotes.
ExportOptions Options(Col c1, Col c2, Col c3, std::string separator = " ",
                      ExportQuote quote = ExportQuote::kDouble) {
  ExportOptions options;
  options.columns = {c1, c2, c3};
  options.separator = std::move(separator);
  options.quote = quote;
  return options;
}

TEST(ExportLine, ColumnChoicesSeparatorsAndQuotes) {
  struct Case {
    ExportOptions options;
    const char* key;
    const char* expected;
  };
  // The cases show the layout: a separator follows each of the first two columns that is not
  // kEmpty. So (Size, Empty, FullPath) gives one separator, and the default ends in a trailing
  // blank. The "$ " prefix is dropped from a digest key, an error key is copied as it is, and only
  // the file name and the path take quotes.
  const Case cases[] = {
      {ExportOptions{}, "$ C2412435", "C2412435 \"/data/a.txt\" "},
      {Options(Col::kEmpty, Col::kEmpty, Col::kHash), "$ C2412435", "C2412435"},
      {Options(Col::kFileName, Col::kSize, Col::kHash, ";", ExportQuote::kBrackets), "$ 091E01DE",
       "[a.txt];9;091E01DE"},
      {Options(Col::kSize, Col::kEmpty, Col::kFullPath, "|", ExportQuote::kAngles), "", "9|</data/a.txt>"},
      {Options(Col::kHash, Col::kSize, Col::kFileName, "\\", ExportQuote::kSingle),
       "Error: Could not read file", "Error: Could not read file\\9\\'a.txt'"},
      {Options(Col::kEmpty, Col::kFullPath, Col::kSize, ",", ExportQuote::kNone), "", "/data/a.txt,9"},
      {Options(Col::kHash, Col::kHash, Col::kEmpty, ":"), "", "::"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExportLine(c.key, "/data/a.txt", 9, c.options), c.expected);
}

TEST(ExportLine, HashColumnIsCutAt250Characters) {
  const std::string key = "$ " + std::string(300, 'A');
  // Only the digest part counts toward the 250, and the trailing blank is the separator after the
  // first column.
  EXPECT_EQ(ExportLine(key, "/a", 1, Options(Col::kHash, Col::kEmpty, Col::kEmpty)),
            std::string(250, 'A') + " ");
}

TEST(ExportLines, BothListsAllOrOnlyMarkedRows) {
  SearchFileList searched(2);
  searched[0].Data.FullPath = "/a";
  searched[0].Data.Size = 1;
  searched[1].Data.FullPath = "/b";
  searched[1].Data.Size = 2;
  searched[1].Marked = true;
  DuplicateFileList duplicates(2);
  duplicates[0].Data.FullPath = "/c";
  duplicates[0].Data.ContentKey = "$ 01";
  duplicates[0].Marked = true;
  duplicates[1].Data.FullPath = "/d";

  ExportOptions options = Options(Col::kFileName, Col::kEmpty, Col::kSize, " ", ExportQuote::kNone);
  // Each row gives one line in list order. With only_marked set, just the marked rows remain, and
  // no marked row gives no lines.
  EXPECT_EQ(ExportLines(searched, options), (std::vector<std::string>{"a 1", "b 2"}));
  options.only_marked = true;
  EXPECT_EQ(ExportLines(searched, options), (std::vector<std::string>{"b 2"}));
  options.columns = {Col::kHash, Col::kFullPath, Col::kEmpty};
  EXPECT_EQ(ExportLines(duplicates, options), (std::vector<std::string>{"01 /c "}));
  for (auto& row : duplicates) row.Marked = false;
  EXPECT_TRUE(ExportLines(duplicates, options).empty());
}

TEST(ExportFile, EightBitAndUnicodeBytes) {
  const std::vector<std::string> lines{"AB /é", "C"};
  // Each line, the last one included, ends with CRLF, and the 8-bit form keeps the UTF-8 bytes.
  EXPECT_EQ(ExportFileBytes(lines, false), "AB /\xC3\xA9\r\nC\r\n");
  // The UTF-16 form starts with the little-endian byte order mark. Ten characters take 20 bytes,
  // since é is one unit.
  EXPECT_EQ(ExportFileBytes(lines, true), std::string("\xFF\xFE"
                                                      "A\0B\0 \0/\0\xE9\0\r\0\n\0C\0\r\0\n\0",
                                                      2 + 20));
  // A four-byte UTF-8 character becomes a surrogate pair: two units, each in little-endian order.
  EXPECT_EQ(ExportFileBytes({"\xF0\x9F\x98\x80"}, true), std::string("\xFF\xFE\x3D\xD8\x00\xDE\r\0\n\0", 10));

  TempDir dir;
  dir.WriteFile("list.CRC32", "old");
  // An existing file is overwritten, and the empty result means success; a missing folder yields
  // an error message.
  ASSERT_EQ(SaveExportFile(dir.Join("list.CRC32"), lines, false), "");
  EXPECT_EQ(ReadFileBytes(dir.Join("list.CRC32")), ExportFileBytes(lines, false));
  EXPECT_NE(SaveExportFile(dir.Join("missing/list"), lines, true), "");
}

TEST(ExportFile, NameBytesStayExact) {
  // 8-bit files hold the raw name bytes; UTF-16 files the unit U+DC80 + byte
  // for a byte outside UTF-8, so names that differ stay different.
  const ExportOptions options = Options(Col::kFullPath, Col::kEmpty, Col::kEmpty, " ", ExportQuote::kNone);
  const std::vector<std::string> lines{ExportLine("", "/d/bad\xFF.txt", 1, options),
                                       ExportLine("", "/d/bad\xEF\xBF\xBD.txt", 1, options)};
  EXPECT_TRUE(lines[0].starts_with("/d/bad\xFF.txt"));
  EXPECT_TRUE(lines[1].starts_with("/d/bad\xEF\xBF\xBD.txt"));
  EXPECT_EQ(ExportFileBytes(lines, false), lines[0] + "\r\n" + lines[1] + "\r\n");
  const std::string unicode = ExportFileBytes(lines, true);
  // Byte 0xFF shows up as the unit 0xDCFF (bytes FF DC). The valid U+FFFD of the second name stays
  // 0xFFFD (bytes FD FF), so the two names stay apart.
  EXPECT_NE(unicode.find(std::string("d\0\xFF\xDC.\0", 6)), std::string::npos);
  EXPECT_NE(unicode.find(std::string("d\0\xFD\xFF.\0", 6)), std::string::npos);
}

TEST(ExportFile, EditedTextSplitsIntoLinesAndNamesAreProposed) {
  // CRLF, LF and CR all end a line. A final line end adds no empty line, but an empty line in
  // between is kept.
  EXPECT_EQ(SplitExportText("a\r\nb\nc\rd\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitExportText("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitExportText("").empty());
  EXPECT_EQ(ExportProposedFileName("CRC32", false), "myfile.CRC32");
  // The proposed name is myfile, an _unicode tag for UTF-16, a dot and the extension, even when
  // the extension is empty.
  EXPECT_EQ(ExportProposedFileName("", true), "myfile_unicode.");
}

TEST(ChecksumToolLine, LowerCaseDigestTwoBlanksAndCoreutilsEscapes) {
  // A path holding a newline, a carriage return or a backslash gets a leading backslash on the
  // line, and those characters are escaped. Other bytes, blanks included, stay raw.
  const std::pair<const char*, const char*> cases[] = {
      {"/d/a.txt", "0a1b  /d/a.txt"},
      {"/d/bad\xFF name.txt", "0a1b  /d/bad\xFF name.txt"},  // raw bytes, blanks as they are
      {"/d/two\nlines", "\\0a1b  /d/two\\nlines"},
      {"/d/back\\slash", "\\0a1b  /d/back\\\\slash"},
      {"/d/cr\r\\\n", "\\0a1b  /d/cr\\r\\\\\\n"},
  };
  for (const auto& [path, line] : cases) EXPECT_EQ(ChecksumToolLine("0A1B", path), line) << path;
}

TEST(ChecksumList, KeepsOnlyWholeFileDigestsOfTheToolsAlgorithms) {
  SearchFileList rows(5);
  const char* keys[] = {"$ 900150983CD24FB0D6963F7D28E17F72", "Error: Could not open file", "",
                        "$ 900150983CD24FB0D6963F7D28E17F72", "$ 0A1B"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].Data.FullPath = "/d/" + std::to_string(i);
    rows[i].Data.ContentKey = keys[i];
    rows[i].Data.Size = 3;
  }
  rows[3].Data.Size = 5000;  // more than the search digested
  rows[3].Marked = true;
  // With a 1000-byte limit only row 0 survives. Row 1 has an error key and row 2 has none. Row 3
  // is larger than the limit, so its digest covers only part of the file, and row 4's key is too
  // short for MD5. All four count as left out.
  ChecksumList list = MakeChecksumList(rows, "MD5", 1000, false);
  EXPECT_EQ(list.error, "");
  EXPECT_EQ(list.lines, std::vector<std::string>{"900150983cd24fb0d6963f7d28e17f72  /d/0"});
  EXPECT_EQ(list.left_out, 4u);
  // A limit of 0 sets no size cap, and with only_marked the unmarked rows are not counted as left
  // out.
  list = MakeChecksumList(rows, "MD5", 0, true);
  EXPECT_EQ(list.lines, std::vector<std::string>{"900150983cd24fb0d6963f7d28e17f72  /d/3"});
  EXPECT_EQ(list.left_out, 0u);

  EXPECT_EQ(ChecksumToolName("MD5"), "md5sum");
  EXPECT_EQ(ChecksumToolName("SHA1"), "sha1sum");
  EXPECT_EQ(ChecksumProposedFileName("MD5"), "MD5SUMS");
  EXPECT_EQ(ChecksumProposedFileName("SHA1"), "SHA1SUMS");
  for (const char* other : {"CRC32", "MD4", "RIPE-MD160", "TIGER192", ""}) {
    EXPECT_EQ(ChecksumToolName(other), "") << other;
    // Any other algorithm yields no lines and an error that names the two supported ones.
    list = MakeChecksumList(rows, other, 0, false);
    EXPECT_TRUE(list.lines.empty());
    EXPECT_NE(list.error.find("MD5 or SHA1"), std::string::npos) << list.error;
  }
  // Checksum files end each line with a lone LF.
  EXPECT_EQ(ChecksumFileBytes({"a  /x", "\\b  /y\\n"}), "a  /x\n\\b  /y\\n\n");
}

// The list as the checking tools read it back, names with a newline, a
// backslash, a carriage return and a byte outside UTF-8 included.
TEST(ChecksumList, ReadBackByTheCoreutilsCheckers) {
  TempDir dir;
  const std::vector<std::string> names{"plain.txt", "two\nlines", "back\\slash", "bad\xFF.bin", "cr\rname"};
  for (const auto& [algorithm, tool] :
       {std::pair{HashAlgorithm::kMd5, "md5sum"}, {HashAlgorithm::kSha1, "sha1sum"}}) {
    // The shell lookup skips the test where the tool is absent.
    if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0) {
      GTEST_SKIP() << tool << " is not installed";
    }
    DuplicateFileList rows;
    for (const std::string& name : names) {
      const std::string path = dir.WriteFile(name, "contents of " + name);
      FileDigestRequest request;
      request.algorithm = algorithm;
      const FileDigest digest = DigestFile(path, request);
      ASSERT_EQ(digest.status, HashStatus::kOk);
      DuplicateFileRow row;
      row.Data.FullPath = path;
      row.Data.Size = static_cast<std::int64_t>(std::filesystem::file_size(path));
      row.Data.ContentKey = "$ " + digest.text;
      rows.push_back(row);
    }
    const ChecksumList list = MakeChecksumList(rows, HashAlgorithmName(algorithm), 0, false);
    ASSERT_EQ(list.lines.size(), names.size()) << list.error;
    const std::string sums = dir.Join(std::string("list.") + tool);
    ASSERT_EQ(SaveChecksumFile(sums, list.lines), "");
    const std::string output = dir.Join("checked.txt");
    // --strict makes badly formed lines fail the check, and the output goes to a file for the
    // failure message.
    const std::string command = std::string(tool) + " --strict -c '" + sums + "' > '" + output + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadFileBytes(output);

    // A changed file is caught, so the check does read the names.
    dir.WriteFile("back\\slash", "changed");
    EXPECT_NE(std::system(command.c_str()), 0);
    // The original contents are put back, so the next algorithm's check starts from matching
    // files.
    dir.WriteFile("back\\slash", "contents of back\\slash");
  }
}

}  // namespace
}  // namespace orvalin
