// orvalin-cli hash: digests files with the engine's algorithms.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "command_registry.h"
#include "hash/hash_engine.h"
#include "json_writer.h"
#include "shell_quoted.h"
#include "text/ascii_case.h"

namespace orvalin::cli {
namespace {

// Joins the names of every algorithm in kHashAlgorithmsInListOrder with ", ", for the
// unknown-algorithm error and the --algorithm help, so both follow the list's own order.
std::string AlgorithmNames() {
  std::string names;
  for (HashAlgorithm algorithm : kHashAlgorithmsInListOrder) {
    if (!names.empty()) names += ", ";
    names += HashAlgorithmName(algorithm);
  }
  return names;
}

// Options gathered by RunHash; algorithms keeps repeats and the order the --algorithm flags were
// given, and limit stays empty unless --limit was given.
struct HashOptions {
  std::vector<HashAlgorithm> algorithms;
  bool all = false;
  std::optional<std::uint64_t> limit;
  bool json = false;
  std::vector<std::string> files;
};

// One digest result; path points into options.files, which RunHash leaves unchanged once hashing
// starts, so the pointer stays valid for as long as the rows are used.
struct Row {
  const std::string* path;
  HashAlgorithm algorithm;
  HashStatus status;
  std::string text;
};

// Text mode upper-cases the digest with AsciiUpper, and the path is shell-quoted so names with
// spaces or quotes can be pasted back into a shell.
void PrintText(std::ostream& out, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    out << HashAlgorithmName(row.algorithm) << "  ";
    if (row.status == HashStatus::kOk) {
      out << "$ " << AsciiUpper(row.text);
    } else {
      out << "Error: " << HashErrorText(row.status);
    }
    out << "  " << ShellQuotedName(*row.path) << "\n";
  }
}

// Builds the whole array in one string and writes it once; the digest is written as produced,
// without the upper-casing that text mode does, and status is the numeric enum value.
void PrintJson(std::ostream& out, const std::vector<Row>& rows) {
  std::string json = "[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    // Every element but the first is preceded by a comma, so no comma trails the last element.
    json += i == 0 ? "\n  {\"path\": " : ",\n  {\"path\": ";
    AppendJsonString(json, *row.path);
    json += ", \"algorithm\": ";
    AppendJsonString(json, HashAlgorithmName(row.algorithm));
    json += ", \"status\": " + std::to_string(static_cast<std::uint32_t>(row.status)) + ", \"text\": ";
    AppendJsonString(json,
                     row.status == HashStatus::kOk ? std::string_view(row.text) : HashErrorText(row.status));
    json += "}";
  }
  // An empty row list gives "[]\n" rather than a bracket pair split across lines.
  json += rows.empty() ? "]\n" : "\n]\n";
  out << json;
}

int RunHash(const ParsedArguments& args, CommandIo io) {
  HashOptions options;
  options.files = args.operands;
  options.all = args.Has("--all");
  options.json = args.Has("--json");
  // Every --algorithm occurrence is read, not just the last, so repeating the flag adds
  // algorithms; the first unknown name stops the command with a usage error.
  for (const GivenOption& given : args.options) {
    if (given.name != "--algorithm") continue;
    const std::optional<HashAlgorithm> algorithm = HashAlgorithmFromName(given.value);
    if (!algorithm) {
      return UsageError(io, "hash",
                        "unknown algorithm '" + given.value + "'; valid names: " + AlgorithmNames());
    }
    options.algorithms.push_back(*algorithm);
  }
  if (const std::optional<std::string> limit = args.Last("--limit")) {
    const std::optional<std::int64_t> bytes = ParseInteger(*limit, false);
    if (!bytes) return UsageError(io, "hash", "--limit needs a byte position (a whole number)");
    // The range given to HashFileRange starts at 0 and ends at this value; per the help, --limit
    // 99 digests 100 bytes.
    options.limit = static_cast<std::uint64_t>(*bytes);
  }
  if (options.files.empty()) return UsageError(io, "hash", "no file given");
  // --all replaces any named algorithms instead of adding to them; CRC32, the default, applies
  // only when neither --all nor --algorithm was given.
  if (options.all) {
    options.algorithms.assign(kHashAlgorithmsInListOrder.begin(), kHashAlgorithmsInListOrder.end());
  } else if (options.algorithms.empty()) {
    options.algorithms.push_back(kDefaultHashAlgorithm);
  }

  std::vector<Row> rows;
  bool any_failed = false;
  for (const std::string& path : options.files) {
    for (HashAlgorithm algorithm : options.algorithms) {
      Row row{&path, algorithm, HashStatus::kOk, {}};
      // A failing file or algorithm does not stop the loop; its status is kept and the remaining
      // pairs are still digested.
      row.status = options.limit ? HashFileRange(algorithm, path, 0, *options.limit, row.text)
                                 : HashFile(algorithm, path, row.text);
      any_failed = any_failed || row.status != HashStatus::kOk;
      if (!options.json) {
        // Text rows are printed as each digest finishes, while JSON rows must all be gathered
        // first because the array is written in one piece.
        PrintText(io.out, {row});  // as it goes: a long run shows progress
      } else {
        rows.push_back(std::move(row));
      }
    }
  }
  if (options.json) PrintJson(io.out, rows);
  // One failure anywhere makes the exit code kExitFailed, even when every other digest succeeded.
  return any_failed ? kExitFailed : kExitOk;
}

}  // namespace

ORVALIN_CLI_COMMAND(
    {"hash",
     "digest files with CRC32, MD5, SHA1 and the other algorithms",
     "[OPTIONS] FILE...",
     "Digests each FILE and prints one line per file and algorithm: the algorithm, \"$ \" and\n"
     "the digest in capitals (or \"Error: \" and the reason), and the path.",
     {{"--algorithm", "NAME",
       "digest with NAME (any case); repeat for several. Default: CRC32.\nNAME is one of: " +
           AlgorithmNames()},
      {"--all", "", "digest with all fifteen algorithms, in the order above (overrides --algorithm)"},
      {"--limit", "BYTES",
       "digest only positions 0 through BYTES (BYTES + 1 bytes) of each file;\nshorter files are digested "
       "whole"},
      {"--json", "",
       "print one JSON array of {\"path\", \"algorithm\", \"status\", \"text\"},\ntext being the lower-case "
       "digest or the error text"}},
     RunHash});

}  // namespace orvalin::cli
