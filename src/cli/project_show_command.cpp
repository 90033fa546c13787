// orvalin-cli project show [--json | --csv] FILE: a project's settings records, its
// stored named files and both result lists with every field and mark.
#include <exception>
#include <filesystem>
#include <functional>
#include <ostream>

#include "command_registry.h"
#include "csv_writer.h"
#include "record_fields.h"
#include "storage/data_file.h"
#include "storage/project_file.h"
#include "storage/project_settings.h"

namespace orvalin::cli {
namespace {

// Collects each settings record as a field named by its key.
class SettingCollector final : public ProjectSettingVisitor {
 public:
  // Kept parallel to sections: fields[i] is the setting whose section is sections[i]. PrintText
  // relies on this order when it prints section/key pairs.
  Fields fields;
  std::vector<std::string> sections;

  // Each visit records only the current value and ignores the trailing arguments. The value goes
  // through the FieldValue variant, so an int widens to std::int64_t and Strings keeps its whole
  // list.
  void Bool(std::string_view s, std::string_view k, bool& value, bool) override { Add(s, k, value); }
  void Integer(std::string_view s, std::string_view k, int& value, int, IntegerFloor) override {
    Add(s, k, std::int64_t{value});
  }
  void Float(std::string_view s, std::string_view k, double& value, double) override {
    Add(s, k, DateValue{value});
  }
  void String(std::string_view s, std::string_view k, std::string& value, std::string_view) override {
    Add(s, k, value);
  }
  void WideString(std::string_view s, std::string_view k, std::string& value, std::string_view) override {
    Add(s, k, value);
  }
  void Strings(std::string_view s, std::string_view k, std::vector<std::string>& value) override {
    Add(s, k, value);
  }

 private:
  // Both vectors grow together here and nowhere else, which keeps them the same length.
  void Add(std::string_view section, std::string_view key, FieldValue value) {
    sections.emplace_back(section);
    fields.push_back({std::string(key), std::move(value)});
  }
};

// The named files as stored, missing files included: loading would drop them.
std::vector<Fields> StoredNamedFiles(const std::string& path) {
  // Reads straight from the data file rather than from the loaded Project, so paths that no longer
  // exist on disk still appear.
  TDataFile file(path, TDataFile::Access::kReadOnly);
  std::vector<std::string> paths;
  std::vector<std::string> marks;
  file.ReadStrings(kMainSection, kNamedFilesKey, paths);
  file.ReadStrings(kMainSection, kNamedMarksKey, marks);
  std::vector<Fields> rows;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // Marks pair with paths by index, and only the string "1" counts as marked. A marks list
    // shorter than the paths leaves the rest unmarked: with three paths and marks {"1", "0"}, the
    // third row is unmarked.
    rows.push_back({{"Marked", i < marks.size() && marks[i] == "1"}, {"FullPath", paths[i]}});
  }
  return rows;
}

// One list to print: its size and the fields of row i, made only when printed
// so a project of a million rows is never held twice.
struct RowList {
  // json_name is the key in JSON output; title heads the list in text output.
  const char* json_name;
  const char* title;
  std::size_t size;
  std::function<Fields(std::size_t)> row;
};

template <typename Rows, typename ToFields>
RowList ListOf(const char* json_name, const char* title, const Rows& rows, ToFields to_fields) {
  // The lambda keeps a reference to rows, so a RowList must not outlive the container it was made
  // from. RunShow keeps named and project alive while the lists print.
  return {json_name, title, rows.size(), [&rows, to_fields](std::size_t i) { return to_fields(rows[i]); }};
}

void PrintJson(const SettingCollector& settings, const std::vector<RowList>& lists, std::ostream& out) {
  // Built as one string and flushed to out each time it passes 1 << 16 bytes, so a long list is
  // written in pieces instead of held whole.
  std::string text = "{\"settings\": ";
  AppendJsonObject(text, settings.fields);
  for (const RowList& list : lists) {
    text += ",\n\"";
    text += list.json_name;
    text += "\": [";
    for (std::size_t i = 0; i < list.size; ++i) {
      // Each row starts on its own indented line, with a comma before every row but the first. An
      // empty list closes as "[]" on the same line.
      text += i == 0 ? "\n  " : ",\n  ";
      AppendJsonObject(text, list.row(i));
      if (text.size() > (1 << 16)) {
        out << text;
        text.clear();
      }
    }
    text += list.size == 0 ? "]" : "\n]";
  }
  text += "}\n";
  out << text;
}

void PrintText(const SettingCollector& settings, const std::vector<RowList>& lists, std::ostream& out) {
  out << "Settings:\n";
  for (std::size_t i = 0; i < settings.fields.size(); ++i) {
    out << "  " << settings.sections[i] << "/" << settings.fields[i].name << " = "
        << ValueAsText(settings.fields[i].value) << "\n";
  }
  for (const RowList& list : lists) {
    // Each list prints its title and row count, then one name=value line per row.
    out << list.title << ": " << list.size << "\n";
    for (std::size_t i = 0; i < list.size; ++i) out << "  " << FieldsAsText(list.row(i)) << "\n";
  }
}

int RunShow(const ParsedArguments& args, CommandIo io) {
  const bool json = args.Has("--json"), csv = args.Has("--csv");
  if (json && csv) return UsageError(io, "project show", "--json and --csv exclude each other");
  if (args.operands.size() != 1) return UsageError(io, "project show", "give one project file");
  const std::string& path = args.operands.front();
  std::error_code ignored;
  // The error_code overload keeps a missing or unreadable path from throwing. A folder or missing
  // path fails here, with a message, before any loading.
  if (!std::filesystem::is_regular_file(path, ignored)) {
    io.err << "orvalin-cli project show: no such file '" << path << "'\n";
    return kExitFailed;
  }
  // Any std::exception from loading or reading the file is reported with the path and becomes
  // kExitFailed.
  try {
    Project project;
    LoadProjectFile(path, project);
    SettingCollector settings;
    VisitProjectSettings(project.settings, settings, 0);
    const std::vector<Fields> named = StoredNamedFiles(path);
    // No rows are built here; each RowList builds row i only when it is printed.
    const std::vector<RowList> lists = {
        ListOf("named", "Named files", named, [](const Fields& row) { return row; }),
        ListOf("searched", "Searched files", project.searched, SearchedRowFields),
        ListOf("duplicates", "Duplicates", project.duplicates, DuplicateRowFields)};
    if (csv) {
      // CSV output holds only the duplicates list; settings, named files and searched files are
      // not printed.
      WriteDuplicatesCsv(io.out, project.duplicates);
    } else if (json) {
      PrintJson(settings, lists, io.out);
    } else {
      PrintText(settings, lists, io.out);
    }
  } catch (const std::exception& error) {
    io.err << "orvalin-cli project show: " << path << ": " << error.what() << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

ORVALIN_CLI_COMMAND({"project show",
                     "print a project's settings, named files and both result lists",
                     "[--json | --csv] FILE",
                     "",
                     {{"--json", "", "print one JSON object: settings, named, searched, duplicates"},
                      {"--csv", "", "print the duplicates as CSV: group, path, size, modified, key, marked"}},
                     RunShow});

}  // namespace orvalin::cli
