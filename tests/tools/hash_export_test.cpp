#include "tools/hash_export.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using Col = ExportColumn;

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
  EXPECT_EQ(ExportFileBytes(lines, false), "AB /\xC3\xA9\r\nC\r\n");
  EXPECT_EQ(ExportFileBytes(lines, true), std::string("\xFF\xFE"
                                                      "A\0B\0 \0/\0\xE9\0\r\0\n\0C\0\r\0\n\0",
                                                      2 + 20));
  EXPECT_EQ(ExportFileBytes({"\xF0\x9F\x98\x80"}, true), std::string("\xFF\xFE\x3D\xD8\x00\xDE\r\0\n\0", 10));

  TempDir dir;
  dir.WriteFile("list.CRC32", "old");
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
  EXPECT_NE(unicode.find(std::string("d\0\xFF\xDC.\0", 6)), std::string::npos);
  EXPECT_NE(unicode.find(std::string("d\0\xFD\xFF.\0", 6)), std::string::npos);
}

TEST(ExportFile, EditedTextSplitsIntoLinesAndNamesAreProposed) {
  EXPECT_EQ(SplitExportText("a\r\nb\nc\rd\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitExportText("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitExportText("").empty());
  EXPECT_EQ(ExportProposedFileName("CRC32", false), "myfile.CRC32");
  EXPECT_EQ(ExportProposedFileName("", true), "myfile_unicode.");
}

}  // namespace
}  // namespace orvalin
