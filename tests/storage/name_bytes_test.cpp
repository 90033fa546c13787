// File names are bytes: every conversion to text and back gives the same
// bytes, and the display of a name tells different names apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "storage/result_list_stream.h"
#include "text/display_name.h"
#include "text/utf16_text.h"

namespace orvalin {
namespace {

// Names that are not UTF-8, or that look like another name once decoded loosely.
const std::vector<std::string> kAwkwardNames = {
    "bad\xff.txt",
    "bad\xfe.txt",
    "bad\xef\xbf\xbd.txt",  // a real U+FFFD
    "bad\xed\xb3\xbf.txt",  // U+DCFF spelled in UTF-8: not valid, each byte escaped
    "new\nline",
    "caf\xc3\xa9",
    "cut\xc3",
    "overlong\xc0\xaf",
    "beyond\xf4\x90\x80\x80",
    "\xf0\x9f\x8e\xb5 four bytes",
};

TEST(NameBytes, Utf16RoundTripIsExactForAnyBytes) {
  std::set<std::u16string> distinct;
  for (const std::string& name : kAwkwardNames) {
    SCOPED_TRACE(name);
    const std::u16string units = Utf8ToUtf16(name);
    EXPECT_EQ(Utf16ToUtf8(units), name);
    std::string le;
    AppendUtf16Le(le, name);
    EXPECT_EQ(Utf16BytesToUtf8(le), name);
    distinct.insert(units);
  }
  EXPECT_EQ(distinct.size(), kAwkwardNames.size());
}

TEST(NameBytes, InvalidBytesBecomeLoneSurrogatesAsPythonFsdecode) {
  EXPECT_EQ(Utf8ToUtf16("bad\xff.txt"), u"bad\xDCFF.txt");
  EXPECT_EQ(Utf8ToUtf16("\xe2\x82"
                        "A"),
            u"\xDCE2\xDC82"
            "A");  // a cut sequence, byte by byte
  EXPECT_EQ(Utf8ToUtf16("\xed\xa0\x80"), u"\xDCED\xDCA0\xDC80");
  EXPECT_EQ(Utf8ToUtf16("\xc3\xa9"), u"\u00E9");
  // Lone surrogates a stored file holds: escaped bytes come back, others cannot.
  EXPECT_EQ(Utf16ToUtf8(u"a\xDC80\xDCFF"), "a\x80\xff");
  EXPECT_EQ(Utf16ToUtf8(u"a\xD800"
                        "b\xDC7F"),
            "a\xef\xbf\xbd"
            "b\xef\xbf\xbd");
}

TEST(NameBytes, DisplayTellsNamesApartOnOneLine) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain name.txt", "plain name.txt"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"bad\xff.txt", "bad\\xFF.txt"},
      {"bad\xfe.txt", "bad\\xFE.txt"},
      {"bad\xef\xbf\xbd.txt", "bad\xef\xbf\xbd.txt"},
      {"new\nline\ttab\rcr", "new\\nline\\ttab\\rcr"},
      {"esc\x1b[31m", "esc\\x1B[31m"},
      {"back\\xFF", "back\\\\xFF"},
      {"c1\xc2\x85", "c1\\u0085"},
      {"sep\xe2\x80\xa8", "sep\\u2028"},
  };
  std::set<std::string> shown;
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(DisplayName(name), expected);
    shown.insert(DisplayName(name));
  }
  EXPECT_EQ(shown.size(), cases.size());
  for (const std::string& name : kAwkwardNames) {
    const std::string text = DisplayName(name);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    const std::u16string units = Utf8ToUtf16(text);
    EXPECT_TRUE(std::none_of(units.begin(), units.end(), [](char16_t u) {
      return u >= 0xDC80 && u <= 0xDCFF;
    })) << "not valid UTF-8";
  }
}

TEST(NameBytes, ProjectRowsKeepExactNameBytes) {
  SearchFileList files;
  DuplicateFileList duplicates;
  for (const std::string& name : kAwkwardNames) {
    files.emplace_back().Data.FullPath = "/data/" + name;
    duplicates.emplace_back().Data.FullPath = "/data/sub/" + name;
  }
  const SearchFileList loaded_files = LoadSearchFileList(SaveSearchFileList(files));
  const DuplicateFileList loaded_duplicates = LoadDuplicateFileList(SaveDuplicateFileList(duplicates));
  ASSERT_EQ(loaded_files.size(), files.size());
  ASSERT_EQ(loaded_duplicates.size(), duplicates.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(loaded_files[i].Data.FullPath, files[i].Data.FullPath);
    EXPECT_EQ(loaded_duplicates[i].Data.FullPath, duplicates[i].Data.FullPath);
  }
}

}  // namespace
}  // namespace orvalin
