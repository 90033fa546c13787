/*
 * Builds one file's new name from a template in a fixed order: trim the template, fill the date
 * fields, replace each "#" run with the padded sequence number, put the base name where "*"
 * stands, then apply the case rule to that name and, separately, to the kept extension. Because
 * "*" is filled last, a "$" or "#" inside the original name is copied as it is, never read as a
 * field. The helpers hold no state, so the result depends only on the arguments.
 */
#include "tools/batch_rename_name.h"

#include <cstdio>
#include <cstdlib>

#include "tools/locale_case.h"

namespace orvalin {

namespace {

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  // The next search starts past the inserted text, so a replacement that itself holds `what`, such
  // as a base name containing "*", is not replaced again.
  for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
    text.replace(pos, what.size(), with);
}

// "$y" counts as "$Y": the field letters ignore case.
void ReplaceDateField(std::string& text, char letter, int value, int width) {
  char digits[16];
  // Width 0, used for the year, means no padding; with width 2 a month of 3 becomes "03".
  std::snprintf(digits, sizeof digits, "%0*d", width, value);
  const char lower = static_cast<char>(letter - 'A' + 'a');
  // An unmatched "$" moves on by one character, so "$$M" keeps the first "$" and fills the second,
  // giving "$03" for month 3; after a match the scan resumes past the inserted digits.
  for (std::size_t pos = text.find('$'); pos != std::string::npos; pos = text.find('$', pos)) {
    if (pos + 1 < text.size() && (text[pos + 1] == letter || text[pos + 1] == lower)) {
      text.replace(pos, 2, digits);
      pos += std::string_view(digits).size();
    } else {
      ++pos;
    }
  }
}

std::string Trimmed(std::string_view text) {
  // Control bytes, blanks and DEL count as blank; bytes from 0x80 up, as in UTF-8 letters, are
  // kept thanks to the unsigned cast.
  const auto is_blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// `number` in decimal with leading zeros up to `width` digits; a longer number stays whole.
std::string PaddedNumber(long long number, std::size_t width) {
  // Negating as -(number + 1) + 1 in unsigned arithmetic cannot overflow, even for the lowest long
  // long; -5 gives "5", and with width 3 the result is "-005", the sign not counted in the width.
  std::string digits =
      std::to_string(number < 0 ? -(number + 1) + 1ULL : static_cast<unsigned long long>(number));
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return number < 0 ? "-" + digits : digits;
}

}  // namespace

const std::array<std::string_view, 27> kBuiltInRenameTemplates = {"archive-##",
                                                                  "audio-##",
                                                                  "song-###",
                                                                  "music-[###]",
                                                                  "file-####",
                                                                  "pic-####",
                                                                  "pic_####",
                                                                  "pic-####-*",
                                                                  "pic-$Y-$M-$D-####",
                                                                  "pic_$Y-$M-$D_####",
                                                                  "pic-[$Y-$M-$D]-####",
                                                                  "pic-($Y-$M-$D)-####",
                                                                  "pic_$Y-$M-$D_####_*",
                                                                  "pic-$Y-$M-$D-$H-$N-####",
                                                                  "picture-###",
                                                                  "picture_###",
                                                                  "picture-$Y-$M-$D-###",
                                                                  "picture-$D-$M-$Y-###",
                                                                  "photo-###",
                                                                  "photo_###",
                                                                  "photo-$Y-$M-$D-###",
                                                                  "photo-[$Y-$M-$D]-###",
                                                                  "photo-$D-$M-$Y-###",
                                                                  "image-#####",
                                                                  "image_#####",
                                                                  "image-$Y-$M-$D-###",
                                                                  "image-[$Y-$M-$D]-###"};

RenameCaseRule RenameCaseRuleOf(int index) {
  // An index outside 0..6 falls back to no change, so the cast never yields a value the switch in
  // BatchRenameNewName does not handle.
  return index >= 0 && index < kRenameCaseRuleCount ? static_cast<RenameCaseRule>(index)
                                                    : RenameCaseRule::kNoChange;
}

std::string BatchRenameNewName(std::string_view file_name, std::string_view templ, RenameCaseRule rule,
                               long long number, const CivilDateTime& now) {
  // The extension starts at the last dot and keeps it: "archive.tar.gz" splits into "archive.tar"
  // and ".gz", a name with no dot has no extension, and ".profile" is all extension with an empty
  // base.
  const std::size_t dot = file_name.rfind('.');
  const std::string extension(dot == std::string_view::npos ? std::string_view{} : file_name.substr(dot));
  const std::string base(file_name.substr(0, file_name.size() - extension.size()));

  std::string name = Trimmed(templ);
  ReplaceDateField(name, 'Y', now.year, 0);
  ReplaceDateField(name, 'M', now.month, 2);
  ReplaceDateField(name, 'D', now.day, 2);
  ReplaceDateField(name, 'H', now.hour, 2);
  ReplaceDateField(name, 'N', now.minute, 2);
  ReplaceDateField(name, 'S', now.second, 2);

  // The first run fixes the width; every run of exactly that many "#" then
  // takes the number, and the loop moves on to what is left.
  for (std::size_t first = name.find('#'); first != std::string::npos; first = name.find('#')) {
    std::size_t width = name.find_first_not_of('#', first);
    width = (width == std::string::npos ? name.size() : width) - first;
    // PaddedNumber never holds "#", so each pass lowers the count of "#" and the loop ends. For
    // "photo-###-*" and number 12 the run has width 3 and becomes "012"; 1234 would stay whole as
    // "1234".
    ReplaceAll(name, std::string(width, '#'), PaddedNumber(number, width));
  }
  // Every "*" takes the base name without its extension; for "Beach.JPG" the example above becomes
  // "photo-012-Beach".
  ReplaceAll(name, "*", base);

  std::string ext = extension;
  // The case change runs after all substitutions, so it also covers the inserted base name; with
  // kExtensionLower the example ends as "photo-012-Beach.jpg".
  switch (rule) {
    case RenameCaseRule::kNoChange:
      break;
    case RenameCaseRule::kNameLower:
      name = ToLowerInLocale(name);
      break;
    case RenameCaseRule::kExtensionLower:
      ext = ToLowerInLocale(ext);
      break;
    case RenameCaseRule::kNameAndExtensionLower:
      name = ToLowerInLocale(name);
      ext = ToLowerInLocale(ext);
      break;
    case RenameCaseRule::kNameUpper:
      name = ToUpperInLocale(name);
      break;
    case RenameCaseRule::kExtensionUpper:
      ext = ToUpperInLocale(ext);
      break;
    case RenameCaseRule::kNameAndExtensionUpper:
      name = ToUpperInLocale(name);
      ext = ToUpperInLocale(ext);
      break;
  }
  return name + ext;
}

}  // namespace orvalin
