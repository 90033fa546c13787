/*
 * Runs the find command. FindOptionTable maps each option to a function that fills FindOptions,
 * and FindOptionsFrom applies the given options in order, then checks how they combine. RunFind
 * runs one of three searches (plain duplicates, similar pictures or similar music), polling it for
 * progress and interruption. RunFindCommand prints the outcome as text, JSON or CSV, reports
 * problems on standard error and may save a project. Signal handlers that count into g_signals are
 * installed only when the output stream is std::cout, and both the search and the save poll that
 * count.
 */
#include "find_command.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "cache/search_digest_memory.h"
#include "command_registry.h"
#include "csv_writer.h"
#include "folders/file_groups_outside.h"
#include "folders/folder_marking.h"
#include "hash/hash_algorithm.h"
#include "i18n/language_table.h"
#include "json_writer.h"
#include "record_fields.h"
#include "results/search_counter_texts.h"
#include "results/selection_rules.h"
#include "search/file_mask.h"
#include "search/folder_set.h"
#include "shell_quoted.h"
#include "storage/app_folders.h"
#include "storage/atomic_file_write.h"
#include "storage/project_file.h"
#include "storage/project_from_search.h"
#include "tags/media_tags.h"

namespace orvalin::cli {
namespace {

// Empty pieces are kept: "a,,b" gives three parts, and "a,b," gives "a", "b" and an empty third
// part that getline alone would drop; an empty text gives none.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// Takes only three integer parts with month 1-12 and day 1-31; the day check after EncodeDateTime
// then rejects days that the month lacks.
std::optional<DateTime> ParseDate(const std::string& text) {
  const std::vector<std::string> parts = SplitAt(text, '-');
  if (parts.size() != 3) return std::nullopt;
  const auto year = ParseInteger(parts[0]), month = ParseInteger(parts[1]), day = ParseInteger(parts[2]);
  if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
  CivilDateTime civil;
  civil.year = static_cast<int>(*year);
  civil.month = static_cast<int>(*month);
  civil.day = static_cast<int>(*day);
  const DateTime value = EncodeDateTime(civil);
  if (DecodeDateTime(value).day != civil.day) return std::nullopt;  // 2026-02-30
  return value;
}

// Turns SOURCE-FIELD into source index times 4 plus field index: "id3v2-album" gives 1*4+1 = 5 and
// "ogg-comment" gives 15, so results run from 0 to 15.
std::optional<std::size_t> TagChoiceIndex(const std::string& name) {
  static const char* kSources[] = {"id3v1", "id3v2", "wma", "ogg"};
  static const char* kFields[] = {"artist", "album", "title", "comment"};
  for (std::size_t s = 0; s < 4; ++s) {
    for (std::size_t f = 0; f < 4; ++f) {
      if (name == std::string(kSources[s]) + "-" + kFields[f]) return s * 4 + f;
    }
  }
  return std::nullopt;
}

// If absolute fails, the path is used as given; trailing slashes are then dropped, but a lone "/"
// is kept.
std::string Absolute(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  std::string text = absolute.empty() ? path : absolute.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// Table-driven so a later option is one more entry.
struct FindOption {
  OptionDefinition definition;
  // Returns false and fills error to reject the value; options that take no value ignore it.
  std::function<bool(FindOptions&, const std::string& value, std::string& error)> apply;
};

// Built on first use, so it is ready whenever it is first reached; FindOptionSpecs hands its
// definitions to the parser in this order, and FindOptionsFrom finds each entry's apply by name.
const std::vector<FindOption>& FindOptionTable() {
  static const std::vector<FindOption> table = {
      {{"--exclude", "FOLDER", "leave this folder out (repeatable)"},
       [](FindOptions& o, const std::string& v, std::string&) {
         // Made absolute so the folder compares with the included folders, which are absolute as
         // well.
         o.Criteria.ExcludedFolders.push_back(Absolute(v));
         return true;
       }},
      {{"--mask", "TEXT", "file masks split at ';' (default \"*\", every file)"},
       [](FindOptions& o, const std::string& v, std::string& error) {
         // A later --mask replaces an earlier one. Blank masks are skipped, and every other mask
         // must compile; a value that holds only blank masks is refused.
         o.Criteria.FileMasks = SplitFileMasks(v);
         bool any = false;
         for (const std::string& mask : o.Criteria.FileMasks) {
           if (mask.find_first_not_of(' ') == std::string::npos) continue;
           any = true;
           std::string reason;
           if (!FileMask::Compile(mask, &reason)) {
             error = "--mask: invalid mask '" + mask + "': " + reason;
             return false;
           }
         }
         if (!any) error = "--mask: give at least one mask, e.g. '*' or '*.jpg;*.png'";
         return any;
       }},
      {{"--no-subfolders", "", "look only in the folders themselves"},
       [](FindOptions& o, const std::string&, std::string&) {
         o.Criteria.ProcessSubfolders = false;
         return true;
       }},
      {{"--keep-zero-length", "", "do not skip empty files"},
       [](FindOptions& o, const std::string&, std::string&) {
         o.Criteria.SkipZeroLength = false;
         return true;
       }},
      {{"--date", "ACCESS,KIND,DATE1[,DATE2]",
        "ACCESS any|created|modified|opened,\nKIND between|after|before|same, dates YYYY-MM-DD"},
       [](FindOptions& o, const std::string& v, std::string& error) {
         // Access and kind are looked up only when there are at least three parts.
         const std::vector<std::string> parts = SplitAt(v, ',');
         static const char* kAccess[] = {"any", "created", "modified", "opened"};
         static const char* kKinds[] = {"between", "after", "before", "same"};
         int access = -1, kind = -1;
         for (int i = 0; i < 4 && parts.size() >= 3; ++i) {
           if (parts[0] == kAccess[i]) access = i;
           if (parts[1] == kKinds[i]) kind = i;
         }
         // DATE2 defaults to 0.0 when it is missing, so "modified,between,2024-01-01" passes with
         // access 2 and kind 0.
         const auto date1 = parts.size() >= 3 ? ParseDate(parts[2]) : std::nullopt;
         const auto date2 = parts.size() == 4 ? ParseDate(parts[3]) : std::optional<DateTime>(0.0);
         // More than four parts is refused even when the first four are valid.
         if (access < 0 || kind < 0 || !date1 || !date2 || parts.size() > 4) {
           error = "--date wants ACCESS,KIND,DATE1[,DATE2], e.g. modified,between,2024-01-01,2024-12-31";
           return false;
         }
         o.Criteria.UseDateFilter = true;
         // The index found in kAccess or kKinds is cast straight to the enumeration, so "opened"
         // gives 3 and "same" gives 3.
         o.Criteria.DateAccessKind = static_cast<TDateFilterAccessKind>(access);
         o.Criteria.DateFilterKind = static_cast<TDateFilterKind>(kind);
         o.Criteria.Date1 = *date1;
         o.Criteria.Date2 = *date2;
         return true;
       }},
      {{"--size", "le|ge,BYTES", "keep files at most / at least this size"},
       [](FindOptions& o, const std::string& v, std::string& error) {
         const std::vector<std::string> parts = SplitAt(v, ',');
         // Without exactly two parts, bytes is empty and the check stops before parts[0] is read.
         // "ge,1048576" keeps files of at least 1048576 bytes, and a negative count is refused.
         const auto bytes = parts.size() == 2 ? ParseInteger(parts[1]) : std::nullopt;
         if (!bytes || *bytes < 0 || (parts[0] != "le" && parts[0] != "ge")) {
           error = "--size wants le|ge,BYTES, e.g. ge,1048576";
           return false;
         }
         o.Criteria.UseSizeFilter = true;
         o.Criteria.SizeRelation =
             parts[0] == "le" ? TSizeFilterKind::sfkSmallerOrEqualTo : TSizeFilterKind::sfkBiggerOrEqualTo;
         o.Criteria.SizeLimit = *bytes;
         return true;
       }},
      {{"--attributes", "LETTERS", "allowed attributes among r h a s (default rha)"},
       [](FindOptions& o, const std::string& v, std::string& error) {
         // Only r, h, a and s are accepted, in any order or repetition. Each letter given allows
         // its attribute and each letter left out forbids it, so an empty value allows none.
         if (v.find_first_not_of("rhas") != std::string::npos) {
           error = "--attributes takes letters among r (read-only), h (hidden), a (archive), s (system)";
           return false;
         }
         o.Criteria.AllowReadOnly = v.find('r') != std::string::npos;
         o.Criteria.AllowHidden = v.find('h') != std::string::npos;
         o.Criteria.AllowArchive = v.find('a') != std::string::npos;
         o.Criteria.AllowSystem = v.find('s') != std::string::npos;
         return true;
       }},
      {{"--by", "LIST",
        "what makes duplicates, split at ',': name, size, contents,\nid3v1-artist ... ogg-comment (sources "
        "id3v1, id3v2, wma, ogg;\nfields artist, album, title, comment) (default contents)"},
       [](FindOptions& o, const std::string& v, std::string& error) {
         SearchCriteria& c = o.Criteria;
         // All match choices are cleared first, so a repeated --by replaces the earlier one rather
         // than adding to it. An empty item, as in "name,,size", counts as an unknown choice.
         c.MatchByName = c.MatchBySize = c.MatchByContents = false;
         c.TagChoices.fill(false);
         if (v.empty()) {
           error = "--by: give at least one choice (name, size, contents, id3v1-artist ...)";
           return false;
         }
         for (const std::string& item : SplitAt(v, ',')) {
           if (item == "name") {
             c.MatchByName = true;
           } else if (item == "size") {
             c.MatchBySize = true;
           } else if (item == "contents") {
             c.MatchByContents = true;
           } else if (const auto tag = TagChoiceIndex(item)) {
             c.TagChoices[*tag] = true;
           } else {
             error =
                 "--by: unknown choice '" + item +
                 "' (name, size, contents, id3v1-artist ... id3v2-, wma-, ogg- with artist, album, title, "
                 "comment)";
             return false;
           }
         }
         return true;
       }},
      {{"--all-criteria", "", "a match needs every --by choice to hold (default: any one)"},
       [](FindOptions& o, const std::string&, std::string&) {
         o.Criteria.MatchAllCriteria = true;
         return true;
       }},
      {{"--algorithm", "NAME", "content digest: CRC32 (default), MD5, SHA1, ..."},
       [](FindOptions& o, const std::string& v, std::string& error) {
         // For an unknown name, the error lists the algorithms of kHashAlgorithmsInListOrder
         // separated by commas and closes with ')' after the last one.
         const std::optional<HashAlgorithm> algorithm = HashAlgorithmFromName(v);
         if (!algorithm) {
           error = "--algorithm: unknown algorithm '" + v + "' (";
           for (HashAlgorithm a : kHashAlgorithmsInListOrder) {
             error +=
                 std::string(HashAlgorithmName(a)) + (a == kHashAlgorithmsInListOrder.back() ? ")" : ", ");
           }
           return false;
         }
         o.Criteria.ContentAlgorithm = *algorithm;
         return true;
       }},
      {{"--limit", "ENTRY",
        "digest only the first part of each file: MAX (whole file, default),\n10KB ... 2MB ... 100MB"},
       [](FindOptions& o, const std::string& v, std::string& error) {
         // An entry matches its label with the blanks removed, and the entry of 0 bytes, which the
         // help calls the whole file, also answers to "MAX".
         for (const ContentLimitEntry& entry : ContentLimitTable()) {
           std::string compact;
           for (char c : entry.Label) {
             if (c != ' ') compact += c;
           }
           if (v == compact || (entry.Bytes == 0 && v == "MAX")) {
             o.Criteria.ContentLimit = entry.Bytes;
             return true;
           }
         }
         error = "--limit: unknown entry '" + v + "' (MAX, 10KB, 20KB ... 1MB, 2MB ... 50MB, 100MB)";
         return false;
       }},
      {{"--named", "FILE", "look only for duplicates of these files (repeatable)"},
       [](FindOptions& o, const std::string& v, std::string& error) {
         // The record's index is the number of files named before it: the first --named gets 0 and
         // the next gets 1.
         auto count = static_cast<std::int32_t>(o.Criteria.NamedFiles.size());
         std::optional<TSearchFilesData> record = MakeNamedFileRecord(Absolute(v), count);
         if (!record) {
           error = "--named: '" + v + "' is not an existing regular file";
           return false;
         }
         o.Criteria.SearchOnlyForFiles = true;
         o.Criteria.NamedFiles.push_back({std::move(*record), true});
         return true;
       }},
      {{"--quick", "", "digest only files whose length another file shares"},
       [](FindOptions& o, const std::string&, std::string&) {
         o.Content.quick = true;
         return true;
       }},
      {{"--no-cache", "", "read every file: neither use nor fill the digest cache"},
       [](FindOptions& o, const std::string&, std::string&) {
         o.UseCache = false;
         return true;
       }},
      {{"--json", "", "print the lists as JSON"},
       [](FindOptions& o, const std::string&, std::string&) {
         o.Json = true;
         return true;
       }},
      {{"--csv", "", "print the duplicates as CSV: group, path, size, modified, key, marked"},
       [](FindOptions& o, const std::string&, std::string&) {
         o.Csv = true;
         return true;
       }},
      {{"--save-project", "FILE", "also save the search as a project file the program opens"},
       [](FindOptions& o, const std::string& v, std::string&) {
         o.SaveProject = v;
         return true;
       }},
      {{"--keep", "RULES",
        "mark all but one file of each group, kept by a comma list of newest, oldest,\n"
        "shortest-path, longest-path, shallowest, deepest, in:FOLDER, not-in:FOLDER,\n"
        "original-name, first (ties go to the next rule, then to the list order);\n"
        "with --similar-pictures first largest-picture, best-format if wanted;\n"
        "with --similar-music first best-quality (lossless, then bitrate, then length)"},
       [](FindOptions& o, const std::string& v, std::string& error) {
         // Both similarity rule sets are cleared, so the last --keep decides. A value starting
         // with "best-quality" is read as music rules and any other value as picture rules; either
         // way the plain rules go to Keep.
         o.PictureKeep.reset();
         o.MusicKeep.reset();
         if (v.starts_with("best-quality")) {
           o.MusicKeep = ParseMusicKeepRules(v, error);
           if (!o.MusicKeep) return false;
           o.Keep = o.MusicKeep->others;
         } else {
           o.PictureKeep = ParsePictureKeepRules(v, error);
           if (!o.PictureKeep) {
             // A best-quality placed later in the list fails the picture parse, and the error is
             // replaced so that it explains the required order.
             if (v.find("best-quality") != std::string::npos)
               error = "\"best-quality\" must come before the other rules";
             return false;
           }
           o.Keep = o.PictureKeep->others;
           // Picture rules that hold no picture-specific rule are dropped, so plain rules alone do
           // not trip the later "needs --similar-pictures" check.
           if (o.PictureKeep->picture.empty()) o.PictureKeep.reset();
         }
         // Folders named by in: and not-in: rules are resolved in place, and the first missing one
         // is reported quoted for the shell.
         if (!o.Keep) return true;
         std::vector<std::string> missing;
         ResolveRuleFolders(*o.Keep, missing);
         if (!missing.empty()) error = "--keep: no such folder: " + ShellQuotedName(missing.front());
         return missing.empty();
       }},
      {{"--folders", "", "also report groups of duplicate folders (whole files compared unless --limit)"},
       [](FindOptions& o, const std::string&, std::string&) {
         o.Folders = true;
         return true;
       }},
      {{"--folders-ignore-names", "", "with --folders: folders match by the contents of their files alone"},
       [](FindOptions& o, const std::string&, std::string&) {
         o.FolderOptions.ignore_names = true;
         return true;
       }},
      {{"--folders-contained", "", "with --folders: also folders whose every file has a copy inside another"},
       [](FindOptions& o, const std::string&, std::string&) {
         o.FolderOptions.contained = true;
         return true;
       }},
      {{"--folders-with-files", "", "with --folders: keep the files of duplicate folders in the file groups"},
       [](FindOptions& o, const std::string&, std::string&) {
         o.FoldersWithFiles = true;
         return true;
       }},
      {{"--similar-pictures", "",
        "group pictures that look alike (same photo at another size, quality,\nformat, "
        "orientation), read by their contents; --by is not read"},
       [](FindOptions& o, const std::string&, std::string&) {
         o.SimilarPictures = true;
         return true;
       }},
      {{"--similar-music", "",
        "group recordings that sound alike (the same music in another format,\nbitrate, "
        "with silence added or cut), read by their contents; --by is not\nread; rows show "
        "similarity, duration (JSON: milliseconds), bitrate (bits/s),\nformat and sample rate"},
       [](FindOptions& o, const std::string&, std::string&) {
         o.SimilarMusic = true;
         return true;
       }},
      {{"--match", "PERCENT",
        "with --similar-pictures or --similar-music: how alike, 1-100\n(default 90 for pictures, 70 for "
        "music)"},
       [](FindOptions& o, const std::string& v, std::string& error) {
         // MatchGiven records the user's choice, so FindOptionsFrom does not replace it with the
         // music default later.
         const std::optional<std::int64_t> percent = ParseInteger(v);
         if (!percent || *percent < 1 || *percent > 100) {
           error = "--match wants a percentage from 1 to 100";
           return false;
         }
         o.MatchPercent = static_cast<int>(*percent);
         o.MatchGiven = true;
         return true;
       }},
      {{"--protect", "FOLDER", "never mark files in this folder; saved with --save-project (repeatable)"},
       [](FindOptions& o, const std::string& v, std::string& error) {
         std::vector<std::string> missing;
         // The resolved folders are appended, so repeated --protect options add up.
         for (std::string& folder : ResolveNamedFolders({v}, missing)) o.Protect.push_back(std::move(folder));
         if (!missing.empty()) error = "--protect: no such folder: " + ShellQuotedName(v);
         return missing.empty();
       }},
  };
  return table;
}

std::vector<OptionDefinition> FindOptionSpecs() {
  std::vector<OptionDefinition> definitions;
  // Copied in table order, which is also the order the options appear in the --help text.
  for (const FindOption& option : FindOptionTable()) definitions.push_back(option.definition);
  return definitions;
}

// Files that could not be digested, for the errors list.
std::vector<std::string> UnreadableFiles(const SearchResults& results) {
  std::vector<std::string> errors;
  for (const SearchFileList* list : {&results.Files, &results.NamedFiles}) {
    for (const SearchFileRow& row : *list) {
      // A content key starting with "Error: " marks a failed digest; both the searched and the
      // named files are checked.
      if (row.Data.ContentKey.starts_with("Error: "))
        errors.push_back(row.Data.FullPath + ": " + row.Data.ContentKey);
    }
  }
  return errors;
}

const char* RelationWord(FolderRelation relation) {
  switch (relation) {
    case FolderRelation::kCopy:
      return "copy";
    case FolderRelation::kContainer:
      return "container";
    case FolderRelation::kContained:
      return "contained";
  }
  // Reached only for a value outside the three named relations.
  return "copy";
}

Fields FolderRowFields(const FolderGroupRow& row) {
  return {{"GroupNumber", std::int64_t{row.GroupNumber}},
          {"Path", row.Path},
          {"Files", std::int64_t{row.Files}},
          {"Bytes", std::int64_t{row.Bytes}},
          {"Marked", row.Marked},
          {"Relation", std::string(RelationWord(row.Relation))}};
}

// A header is printed whenever the group number differs from the previous row's, with
// "(contained)" when that row's relation is not a copy.
void WriteFolderText(std::ostream& out, const FolderGroupList& folders) {
  std::int32_t group = 0;
  for (const FolderGroupRow& row : folders) {
    if (row.GroupNumber != group) {
      group = row.GroupNumber;
      out << "folders " << group << (row.Relation == FolderRelation::kCopy ? "" : " (contained)") << '\n';
    }
    out << (row.Marked ? "* " : "  ") << ShellQuotedName(row.Path) << "  " << row.Files << " files, "
        << row.Bytes << " bytes";
    if (row.Relation != FolderRelation::kCopy) out << ", " << RelationWord(row.Relation);
    out << '\n';
  }
}

// Builds the JSON in one string and flushes it to the stream whenever a list pushes it past 65536
// bytes, so long lists are streamed rather than held twice. The counters object gains the picture
// or music counts only for those searches, and the error strings close the object.
void WriteJson(std::ostream& out, const FindOutcome& outcome, const std::vector<std::string>& errors,
               bool with_folders, bool pictures, bool music) {
  const SearchCountersSnapshot& c = outcome.Counters;
  std::string text = "{\"counters\": ";
  Fields counters{{"FoldersScanned", std::int64_t{c.FoldersScanned}},
                  {"FoldersSkipped", std::int64_t{c.FoldersSkipped}},
                  {"FilesScanned", std::int64_t{c.FilesScanned}},
                  {"FilesSkipped", std::int64_t{c.FilesSkipped}},
                  {"DuplicatesFound", std::int64_t{c.DuplicatesFound}}};
  if (music) {
    counters.push_back({"MusicDecoded", outcome.MusicDecoded});
    counters.push_back({"MusicRemembered", outcome.MusicRecalled});
    counters.push_back({"MusicSkipped", static_cast<std::int64_t>(outcome.MusicSkipped.size())});
    counters.push_back({"NotAudio", outcome.NotAudio});
  }
  if (pictures) {
    counters.push_back({"PicturesDecoded", outcome.PicturesDecoded});
    counters.push_back({"PicturesRemembered", outcome.PicturesRecalled});
    counters.push_back({"PicturesSkipped", static_cast<std::int64_t>(outcome.SkippedPictures.size())});
    counters.push_back({"NotPictures", outcome.NotPictures});
  }
  AppendJsonObject(text, counters);
  // Works for any row type: each list is written as ,"name": [ ... ] with one object per row made
  // by to_fields.
  const auto append_list = [&](const char* name, const auto& rows, const auto& to_fields) {
    text += ",\n\"";
    text += name;
    text += "\": [";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      text += i == 0 ? "\n" : ",\n";
      AppendJsonObject(text, to_fields(rows[i]));
      if (text.size() > (1 << 16)) {  // a million rows are never held twice
        out << text;
        text.clear();
      }
    }
    text += "]";
  };
  append_list("files", outcome.Results.Files, SearchedRowFields);
  const DuplicateFileList& duplicates = outcome.Results.Duplicates;
  append_list("duplicates", duplicates, [&](const DuplicateFileRow& row) {
    Fields fields = DuplicateRowFields(row);
    // The row's position in the duplicates vector indexes the facts vectors; only the similarity
    // searches fill those vectors, so the extra fields appear only there.
    const auto index = static_cast<std::size_t>(&row - duplicates.data());
    if (index < outcome.PictureFacts.size()) {
      const PictureFacts& facts = outcome.PictureFacts[index];
      fields.push_back({"Similarity", std::int64_t{facts.Similarity}});
      fields.push_back({"Width", std::int64_t{facts.Width}});
      fields.push_back({"Height", std::int64_t{facts.Height}});
      fields.push_back({"Format", std::string(PictureFormatName(facts.Format))});
    }
    if (index < outcome.MusicFacts.size()) {
      const MusicFacts& facts = outcome.MusicFacts[index];
      fields.push_back({"Similarity", std::int64_t{facts.Similarity}});
      fields.push_back({"Duration", std::int64_t{facts.DurationMs}});
      fields.push_back({"Bitrate", std::int64_t{facts.Bitrate}});
      fields.push_back({"Format", std::string(AudioFormatName(facts.Format))});
      fields.push_back({"SampleRate", std::int64_t{facts.SampleRate}});
      fields.push_back({"Channels", std::int64_t{facts.Channels}});
    }
    return fields;
  });
  if (with_folders) append_list("folders", outcome.Folders, FolderRowFields);
  if (pictures) {
    append_list("skipped", outcome.SkippedPictures, [](const SkippedPicture& skipped) {
      return Fields{{"Path", skipped.Path}, {"Reason", skipped.Reason}};
    });
  }
  if (music) {
    append_list("skipped", outcome.MusicSkipped, [](const SkippedMusic& skipped) {
      return Fields{{"Path", skipped.Path}, {"Reason", skipped.Reason}};
    });
  }
  text += ",\n\"errors\": [";
  for (std::size_t i = 0; i < errors.size(); ++i) {
    text += i == 0 ? "\n" : ",\n";
    AppendJsonString(text, errors[i]);
  }
  text += "]}\n";
  out << text;
}

// "3:25" or "1:02:05".
std::string DurationText(std::int32_t ms) {
  // Rounds to the nearest second: 59500 ms gives 60 s, shown as "1:00", and 3599499 ms gives 3599
  // s, shown as "59:59".
  const std::int32_t seconds = (ms + 500) / 1000;
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  }
  return text;
}

// Prints folder groups first, then each duplicate group headed by its number, with blank lines
// between groups, then the counters unless counters is false.
void WriteText(std::ostream& out, const FindOutcome& outcome, bool counters, bool pictures, bool music) {
  if (!outcome.Folders.empty()) {
    WriteFolderText(out, outcome.Folders);
    if (!outcome.Results.Duplicates.empty() || counters) out << '\n';
  }
  bool first_group = true;
  for (const DuplicateFileRow& row : outcome.Results.Duplicates) {
    // Only a group's first row carries a nonzero number, so that is where the header goes.
    if (row.Data.GroupNumber != 0) {
      if (!first_group) out << '\n';
      out << row.Data.GroupNumber << '\n';
      first_group = false;
    }
    out << (row.Marked ? "* " : "  ") << ShellQuotedName(row.Data.FullPath);
    const auto index = static_cast<std::size_t>(&row - outcome.Results.Duplicates.data());
    if (index < outcome.PictureFacts.size()) {
      const PictureFacts& facts = outcome.PictureFacts[index];
      out << "  (" << int{facts.Similarity} << "%, " << facts.Width << "x" << facts.Height << ", "
          << PictureFormatName(facts.Format) << ")";
    }
    if (index < outcome.MusicFacts.size()) {
      const MusicFacts& facts = outcome.MusicFacts[index];
      out << "  (" << int{facts.Similarity} << "%, " << DurationText(facts.DurationMs) << ", "
          << (facts.Bitrate + 500) / 1000 << " kbit/s, " << AudioFormatName(facts.Format) << ", "
          << facts.SampleRate << " Hz)";
    }
    out << '\n';
  }
  if (!counters) return;
  if (!first_group) out << '\n';
  // The counter lines come from the counter texts in LanguageTable(), and the picture and music
  // counts follow in fixed English wording.
  for (const std::string& line : SearchCounterTexts(outcome.Counters, LanguageTable())) out << line << '\n';
  if (pictures) {
    out << "Pictures decoded: " << outcome.PicturesDecoded << ", remembered: " << outcome.PicturesRecalled
        << ", skipped: " << outcome.SkippedPictures.size() << ", not pictures: " << outcome.NotPictures
        << '\n';
  }
  if (music) {
    out << "Music decoded: " << outcome.MusicDecoded << ", remembered: " << outcome.MusicRecalled
        << ", skipped: " << outcome.MusicSkipped.size() << ", not audio: " << outcome.NotAudio << '\n';
  }
}

// Ctrl+C and SIGTERM counted: the first stops the search, any arriving while
// the project is written stops the save.
std::atomic<int> g_signals{0};

extern "C" void OnInterrupt(int) { g_signals.fetch_add(1); }

// The save's question "was a signal sent since it began?". With
// ORVALIN_TEST_HOLD_SAVE set, the completed temporary file waits (at most a
// minute) for that signal, so a test can send it at exactly this point.
std::function<bool()> SignalSince(int signals_before) {
  // signals_before is the count when the save starts, so the Ctrl+C that already stopped the
  // search does not also stop the save.
  return [signals_before] {
    if (std::getenv("ORVALIN_TEST_HOLD_SAVE") != nullptr) {
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      // Polls every 5 ms until the count changes or the minute has passed.
      while (g_signals.load() == signals_before && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return g_signals.load() != signals_before;
  };
}

int RunFindCommand(const ParsedArguments& args, CommandIo io) {
  std::string error;
  const std::optional<FindOptions> options = FindOptionsFrom(args, error);
  if (!options) return UsageError(io, "find", error);

  // Progress and Ctrl+C only for a real terminal run, not when called in-process.
  const bool terminal = !options->Quiet && &io.err == &std::cerr && isatty(STDERR_FILENO);
  struct sigaction previous_int {};
  struct sigaction previous_term {};
  struct sigaction handler {};
  // Treated as its own process only when writing to std::cout. Only then is the count reset and
  // the handlers installed, and the previous handlers are restored before the function returns.
  const bool own_process = &io.out == &std::cout;
  if (own_process) {
    g_signals.store(0);
    handler.sa_handler = OnInterrupt;
    sigemptyset(&handler.sa_mask);
    sigaction(SIGINT, &handler, &previous_int);
    sigaction(SIGTERM, &handler, &previous_term);
  }
  // last_width is the previous line's unpadded length. A shorter line is padded so the '\r'
  // overwrite leaves no old characters behind: a 37-character line after a 40-character one gets 3
  // blanks.
  std::size_t last_width = 0;
  auto progress = [&](SearchMonitor& monitor) {
    const SearchCountersSnapshot c = monitor.Counters.Snapshot();
    std::string line = "folders " + std::to_string(c.FoldersScanned) + ", files " +
                       std::to_string(c.FilesScanned) + ", digested " +
                       std::to_string(monitor.ContentBar.Position.load()) + ", groups " +
                       std::to_string(c.DuplicatesFound);
    const std::size_t width = line.size();
    if (width < last_width) line += std::string(last_width - width, ' ');
    last_width = width;
    io.err << '\r' << line << std::flush;
  };
  // The first counted signal makes the stop test true and stops the search.
  FindOutcome outcome = RunFind(*options, terminal ? std::function<void(SearchMonitor&)>(progress) : nullptr,
                                [] { return g_signals.load() > 0; });
  // Blanks out the progress line so that later messages start on a clean line.
  if (terminal) io.err << '\r' << std::string(last_width, ' ') << '\r' << std::flush;

  if (!options->Quiet) {
    for (const std::string& line : outcome.CacheNotes) io.err << "orvalin-cli find: " << line << '\n';
  }
  // Search problems and undigested files together decide the status; any error, or an
  // interruption, gives kExitFailed.
  std::vector<std::string> errors = outcome.Problems;
  for (std::string& unreadable : UnreadableFiles(outcome.Results)) errors.push_back(std::move(unreadable));
  // JSON carries the errors inside the document, while CSV and text send them to standard error
  // quoted for the shell.
  if (options->Json) {
    WriteJson(io.out, outcome, errors, options->Folders, options->SimilarPictures, options->SimilarMusic);
  } else if (options->Csv) {
    WriteDuplicatesCsv(io.out, outcome.Results.Duplicates);
    for (const std::string& line : errors) io.err << "orvalin-cli find: " << ShellQuotedName(line) << '\n';
  } else {
    WriteText(io.out, outcome, !options->Quiet, options->SimilarPictures, options->SimilarMusic);
    for (const std::string& line : errors) io.err << "orvalin-cli find: " << ShellQuotedName(line) << '\n';
  }
  if (!options->Json && !options->Quiet) {
    // A damaged picture is skipped, not a failure of the search.
    for (const SkippedPicture& skipped : outcome.SkippedPictures)
      io.err << "orvalin-cli find: skipped " << ShellQuotedName(skipped.Path) << ": " << skipped.Reason
             << '\n';
    for (const SkippedMusic& skipped : outcome.MusicSkipped)
      io.err << "orvalin-cli find: skipped " << ShellQuotedName(skipped.Path) << ": " << skipped.Reason
             << '\n';
  }
  if (outcome.Interrupted && !options->Quiet) {
    io.err << "orvalin-cli find: stopped; the lists show what was found so far\n";
  }
  int status = errors.empty() && !outcome.Interrupted ? kExitOk : kExitFailed;
  // The save comes after all output because SaveFoundProject moves the result lists out of
  // outcome. A failed or stopped save turns the status into kExitFailed, and in-process runs pass
  // no stop test.
  if (!options->SaveProject.empty() &&
      !SaveFoundProject(*options, outcome, io.err, own_process ? SignalSince(g_signals.load()) : nullptr))
    status = kExitFailed;
  if (own_process) {
    sigaction(SIGINT, &previous_int, nullptr);
    sigaction(SIGTERM, &previous_term, nullptr);
  }
  // An interrupted search did not finish its work: not a plain success.
  return status;
}

// FindOptionSpecs runs while this command registers, and the table it reads is built on that first
// call.
ORVALIN_CLI_COMMAND({"find", "find duplicate files in folders", "[OPTIONS] FOLDER...",
                     "Searches the folders (and their subfolders) and prints the duplicate groups, a\n"
                     "marked row starting with '*', then the counters. Progress goes to standard error\n"
                     "when it is a terminal; Ctrl+C stops the search and prints what was found so far.",
                     FindOptionSpecs(), RunFindCommand});

}  // namespace

// Parses raw arguments against the find options and converts them, the same steps RunCommand and
// RunFindCommand take, but without running a search.
std::optional<FindOptions> ParseFindArguments(const std::vector<std::string>& args, std::string& error) {
  const std::optional<ParsedArguments> parsed = ParseArguments(FindOptionSpecs(), args, error);
  if (!parsed) return std::nullopt;
  return FindOptionsFrom(*parsed, error);
}

// Each given option, in order, runs the apply of every table entry with its name, so for options
// that replace a value the last occurrence wins. Operands then become absolute included folders.
// The combination checks run in a fixed order, and the first one that fails supplies the error.
std::optional<FindOptions> FindOptionsFrom(const ParsedArguments& args, std::string& error) {
  FindOptions options;
  // Every file, as command-line duplicate finders do; the window keeps "*.*".
  options.Criteria.FileMasks = {"*"};
  options.Quiet = args.quiet;
  for (const GivenOption& given : args.options) {
    for (const FindOption& option : FindOptionTable()) {
      if (option.definition.name == given.name && !option.apply(options, given.value, error))
        return std::nullopt;
    }
  }
  for (const std::string& folder : args.operands) {
    // An unset variable must not become a search of the whole machine.
    if (folder.empty()) {
      error = "an empty folder name (an unset variable?)";
      return std::nullopt;
    }
    options.Criteria.IncludedFolders.push_back({Absolute(folder), true});
  }
  if (options.Json && options.Csv) {
    error = "--json and --csv exclude each other";
    return std::nullopt;
  }
  if (options.Criteria.IncludedFolders.empty()) {
    error = "name at least one folder to search";
    return std::nullopt;
  }
  const bool folder_choices =
      options.FolderOptions.ignore_names || options.FolderOptions.contained || options.FoldersWithFiles;
  if (folder_choices && !options.Folders) {
    error = "--folders-ignore-names, --folders-contained and --folders-with-files go with --folders";
    return std::nullopt;
  }
  if (options.Folders) {
    // Only files compared over their whole length prove a folder.
    if (!args.Has("--limit")) options.Criteria.ContentLimit = 0;
    if (std::string problem = FolderProofProblem(options.Criteria); !problem.empty()) {
      error = "--folders: " + problem;
      return std::nullopt;
    }
  }
  // The three modes are summed as integers, so any two of them set gives a sum above 1.
  if (int{options.Folders} + int{options.SimilarPictures} + int{options.SimilarMusic} > 1) {
    error = "--folders, --similar-pictures and --similar-music exclude each other";
    return std::nullopt;
  }
  if (!options.SimilarPictures && !options.SimilarMusic && options.MatchGiven) {
    error = "--match needs --similar-pictures or --similar-music";
    return std::nullopt;
  }
  if (!options.SimilarPictures && options.PictureKeep) {
    error = "largest-picture and best-format need --similar-pictures";
    return std::nullopt;
  }
  if (!options.SimilarMusic && options.MusicKeep) {
    error = "best-quality needs --similar-music";
    return std::nullopt;
  }
  // Music gets kDefaultMusicMatch unless --match was given, while pictures keep FindOptions' own
  // default.
  if (options.SimilarMusic && !options.MatchGiven) options.MatchPercent = kDefaultMusicMatch;
  // With a similarity search and only plain --keep rules, an empty similarity rule set is made so
  // the similarity marking still applies them; each similarity set then carries the final plain
  // rules as others.
  if (options.SimilarPictures && options.Keep && !options.PictureKeep) options.PictureKeep.emplace();
  if (options.PictureKeep) options.PictureKeep->others = options.Keep.value_or(SelectionRules{});
  if (options.SimilarMusic && options.Keep && !options.MusicKeep) options.MusicKeep.emplace();
  if (options.MusicKeep) options.MusicKeep->others = options.Keep.value_or(SelectionRules{});
  return options;
}

namespace {

// The cache speaks from the search's threads; its lines are printed after.
using CacheNotes = std::shared_ptr<std::pair<std::mutex, std::vector<std::string>>>;

// Appends each line under the mutex, and the captured shared_ptr keeps the list alive for as long
// as the cache holds the callback.
std::function<void(const std::string&)> NoteTaker(const CacheNotes& notes) {
  return [notes](const std::string& line) {
    std::lock_guard lock(notes->first);
    notes->second.push_back(line);
  };
}

// Runs a similarity search on a thread of its own, polling it as RunFind
// polls a SearchRun, and fills the outcome's counters, problems and notes.
void RunPolled(const std::function<void(SearchMonitor&)>& search, FindOutcome& outcome,
               const CacheNotes& notes, const std::function<void(SearchMonitor&)>& progress,
               const std::function<bool()>& interrupted) {
  SearchMonitor monitor;
  std::atomic<bool> finished{false};
  // An interruption that is already pending is passed on before the thread starts.
  if (interrupted && interrupted()) monitor.Control.RequestStop();
  {
    // The jthread is joined when the enclosing braces end, so the notes, counters, problems and
    // results are read only after the search has returned; meanwhile the loop checks for
    // interruption every 50 ms and reports progress.
    std::jthread worker([&] {
      search(monitor);
      finished.store(true);
    });
    while (!finished.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (interrupted && interrupted()) monitor.Control.RequestStop();
      if (progress) progress(monitor);
    }
  }
  {
    std::lock_guard lock(notes->first);
    outcome.CacheNotes = std::move(notes->second);
  }
  outcome.Counters = monitor.Counters.Snapshot();
  outcome.Problems = monitor.Problems();
  outcome.Interrupted = monitor.Control.StopRequested();
}

// Runs the picture similarity search, using the user picture cache unless --no-cache was given. It
// then copies the results into the outcome and marks the rows by the picture rules, or, without
// rules, clears only the marks in protected folders.
FindOutcome RunPictureFind(const FindOptions& options, const std::function<void(SearchMonitor&)>& progress,
                           const std::function<bool()>& interrupted) {
  FindOutcome outcome;
  auto notes = std::make_shared<std::pair<std::mutex, std::vector<std::string>>>();
  PictureSearchOptions search;
  search.Criteria = options.Criteria;
  search.MatchPercent = options.MatchPercent;
  if (options.UseCache)
    search.Memory = OpenUserPictureMemory(CacheFolder(FolderEnvironment::FromProcess()), NoteTaker(notes));
  PictureSearchResults results;
  RunPolled([&](SearchMonitor& monitor) { results = RunPictureSearch(search, monitor); }, outcome, notes,
            progress, interrupted);
  // Unreadable pictures become problems and so make the status a failure, whereas damaged ones go
  // to SkippedPictures and only get a note.
  for (const SkippedPicture& unreadable : results.Unreadable)
    outcome.Problems.push_back(unreadable.Path + ": " + unreadable.Reason);
  outcome.Results.Files = std::move(results.Files);
  outcome.Results.Duplicates = std::move(results.Duplicates);
  outcome.PictureFacts = std::move(results.Facts);
  outcome.SkippedPictures = std::move(results.Damaged);
  outcome.PicturesDecoded = results.Decoded;
  outcome.PicturesRecalled = results.Recalled;
  outcome.NotPictures = results.NotPictures;
  if (options.PictureKeep) {
    MarkPicturesByRules(outcome.Results.Duplicates, outcome.PictureFacts, *options.PictureKeep,
                        options.Protect);
  } else {
    ClearProtectedMarks(outcome.Results.Duplicates, options.Protect);
  }
  return outcome;
}

// Follows the picture flow for music: Unreadable files become problems, and Skipped files are only
// reported.
FindOutcome RunMusicFind(const FindOptions& options, const std::function<void(SearchMonitor&)>& progress,
                         const std::function<bool()>& interrupted) {
  FindOutcome outcome;
  auto notes = std::make_shared<std::pair<std::mutex, std::vector<std::string>>>();
  MusicSearchOptions search;
  search.Criteria = options.Criteria;
  search.MatchPercent = options.MatchPercent;
  if (options.UseCache)
    search.Memory = OpenUserMusicMemory(CacheFolder(FolderEnvironment::FromProcess()), NoteTaker(notes));
  MusicSearchResults results;
  RunPolled([&](SearchMonitor& monitor) { results = RunMusicSearch(search, monitor); }, outcome, notes,
            progress, interrupted);
  for (const SkippedMusic& unreadable : results.Unreadable)
    outcome.Problems.push_back(unreadable.Path + ": " + unreadable.Reason);
  outcome.Results.Files = std::move(results.Files);
  outcome.Results.Duplicates = std::move(results.Duplicates);
  outcome.MusicFacts = std::move(results.Facts);
  outcome.MusicSkipped = std::move(results.Skipped);
  outcome.MusicDecoded = results.Decoded;
  outcome.MusicRecalled = results.Recalled;
  outcome.NotAudio = results.NotAudio;
  if (options.MusicKeep) {
    MarkMusicByRules(outcome.Results.Duplicates, outcome.MusicFacts, *options.MusicKeep, options.Protect);
  } else {
    ClearProtectedMarks(outcome.Results.Duplicates, options.Protect);
  }
  return outcome;
}

}  // namespace

// The similarity searches are chosen first. A plain search opens the digest cache only when
// contents are compared, caching is on and options.Content brought no cache of its own.
FindOutcome RunFind(const FindOptions& options, const std::function<void(SearchMonitor&)>& progress,
                    const std::function<bool()>& interrupted) {
  if (options.SimilarPictures) return RunPictureFind(options, progress, interrupted);
  if (options.SimilarMusic) return RunMusicFind(options, progress, interrupted);
  FindOutcome outcome;
  ContentPassOptions content = options.Content;
  // The cache speaks from the search's threads; its lines are printed after.
  auto notes = std::make_shared<std::pair<std::mutex, std::vector<std::string>>>();
  if (options.UseCache && options.Criteria.MatchByContents && !content.memory) {
    content.memory =
        OpenUserDigestMemory(CacheFolder(FolderEnvironment::FromProcess()), [notes](const std::string& line) {
          std::lock_guard lock(notes->first);
          notes->second.push_back(line);
        });
  }
  SearchRun run(options.Criteria, SearchTexts{}, std::move(content));
  if (interrupted && interrupted()) run.Stop();  // Ctrl+C before the search began
  run.Start();
  // WaitFor stays false while the search runs. Every 200 ms the interruption is checked, Stop is
  // called once at most, and progress is reported.
  while (!run.WaitFor(std::chrono::milliseconds(200))) {
    if (interrupted && interrupted() && !run.Stopped()) run.Stop();
    if (progress) progress(run.Monitor());
  }
  run.Wait();
  {
    std::lock_guard lock(notes->first);
    outcome.CacheNotes = std::move(notes->second);
  }
  outcome.Counters = run.Monitor().Counters.Snapshot();
  outcome.Problems = run.Monitor().Problems();
  outcome.Interrupted = run.Stopped();
  outcome.Results = std::move(run.Results());
  // Duplicate folders are looked for only after a complete search. Unless --folders-with-files was
  // given, the file groups covered by those folders are then removed from the duplicates.
  if (options.Folders && !outcome.Interrupted) {
    outcome.Folders = FindDuplicateFolders(options.Criteria, outcome.Results.Files,
                                           outcome.Results.Duplicates, options.FolderOptions, interrupted);
    if (!options.FoldersWithFiles)
      outcome.Results.Duplicates = FileGroupsOutsideFolders(outcome.Results.Duplicates, outcome.Folders);
  }
  // With --keep, the rules mark both files and folder groups while respecting protected folders;
  // without it, only the marks in protected folders are cleared.
  if (options.Keep) {
    MarkByRules(outcome.Results.Duplicates, *options.Keep, options.Protect);
    MarkFolderGroupsByRules(outcome.Folders, *options.Keep, options.Protect);
  } else {
    ClearProtectedMarks(outcome.Results.Duplicates, options.Protect);
  }
  return outcome;
}

// Moves the outcome's files, duplicates, named files and folders into the project, so those lists
// cannot be used afterwards. Returns false only when the save fails or is stopped by a signal.
bool SaveFoundProject(const FindOptions& options, FindOutcome& outcome, std::ostream& err,
                      const std::function<bool()>& stop_requested) {
  std::error_code ignored;
  // symlink_status counts any link at the target, even a dangling one, as an existing project;
  // returning true leaves the status to the interruption itself.
  if (outcome.Interrupted && std::filesystem::symlink_status(options.SaveProject, ignored).type() !=
                                 std::filesystem::file_type::not_found) {
    // A partial search never replaces a project saved before.
    err << "orvalin-cli find: the search was stopped; " << ShellQuotedName(options.SaveProject)
        << " is left as it was\n";
    return true;
  }
  // The command's signal handlers stay in place while the file is written:
  // a Ctrl+C or SIGTERM now abandons the new file, the old one stays as it was.
  try {
    Project project =
        ProjectFromSearch(options.Criteria, std::move(outcome.Results.Files),
                          std::move(outcome.Results.Duplicates), std::move(outcome.Results.NamedFiles));
    project.settings.protected_folders = options.Protect;
    project.folders = std::move(outcome.Folders);
    SaveProjectFile(options.SaveProject, project, stop_requested);
  } catch (const FileWriteStopped&) {
    err << "orvalin-cli find: stopped while saving; " << ShellQuotedName(options.SaveProject)
        << " is left as it was\n";
    return false;
  } catch (const std::exception& failure) {
    err << "orvalin-cli find: " << failure.what() << '\n';
    return false;
  }
  return true;
}

}  // namespace orvalin::cli
