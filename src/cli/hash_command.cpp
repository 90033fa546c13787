// orvalin-cli hash: digests files with the engine's algorithms.
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "command_registry.h"
#include "hash/hash_engine.h"
#include "json_writer.h"
#include "text/ascii_case.h"

namespace orvalin::cli {
namespace {

constexpr const char* kUsage =
    "Usage: orvalin-cli hash [--algorithm NAME]... [--all] [--limit BYTES] [--json] FILE...\n";

std::string AlgorithmNames() {
  std::string names;
  for (HashAlgorithm algorithm : kHashAlgorithmsInListOrder) {
    if (!names.empty()) names += ", ";
    names += HashAlgorithmName(algorithm);
  }
  return names;
}

void PrintHelp(std::ostream& out) {
  out << kUsage
      << "\nDigests each FILE and prints one line per file and algorithm:\n"
         "the algorithm, \"$ \" and the digest in capitals (or \"Error: \" and the reason), and the path.\n"
         "\nOptions:\n"
         "  --algorithm NAME  digest with NAME (any case); repeat for several. Default: CRC32.\n"
         "                    NAME is one of: "
      << AlgorithmNames()
      << "\n"
         "  --all             digest with all fifteen algorithms, in the order above (overrides "
         "--algorithm)\n"
         "  --limit BYTES     digest only positions 0 through BYTES (BYTES + 1 bytes) of each file;\n"
         "                    shorter files are digested whole\n"
         "  --json            print one JSON array of {\"path\", \"algorithm\", \"status\", \"text\"},\n"
         "                    text being the lower-case digest or the error text\n"
         "  --help            show this help\n"
         "\nExit status: 0 when every digest was made, 1 when any failed, 2 for bad usage.\n";
}

struct HashOptions {
  std::vector<HashAlgorithm> algorithms;
  bool all = false;
  std::optional<std::uint64_t> limit;
  bool json = false;
  std::vector<std::string> files;
};

int UsageError(std::ostream& err, const std::string& message) {
  err << "orvalin-cli hash: " << message << "\n"
      << kUsage << "Run 'orvalin-cli hash --help' for the options.\n";
  return kExitUsage;
}

std::optional<std::uint64_t> ParseByteCount(const std::string& text) {
  std::uint64_t value = 0;
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Splits "--name=value" into name and value; others come back unchanged.
std::pair<std::string, std::optional<std::string>> SplitOption(const std::string& arg) {
  const std::size_t equals = arg.find('=');
  if (!arg.starts_with("--") || equals == std::string::npos) return {arg, std::nullopt};
  return {arg.substr(0, equals), arg.substr(equals + 1)};
}

struct Row {
  const std::string* path;
  HashAlgorithm algorithm;
  HashStatus status;
  std::string text;
};

void PrintText(std::ostream& out, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    out << HashAlgorithmName(row.algorithm) << "  ";
    if (row.status == HashStatus::kOk) {
      out << "$ " << AsciiUpper(row.text);
    } else {
      out << "Error: " << HashErrorText(row.status);
    }
    out << "  " << *row.path << "\n";
  }
}

void PrintJson(std::ostream& out, const std::vector<Row>& rows) {
  std::string json = "[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    json += i == 0 ? "\n  {\"path\": " : ",\n  {\"path\": ";
    AppendJsonString(json, *row.path);
    json += ", \"algorithm\": ";
    AppendJsonString(json, HashAlgorithmName(row.algorithm));
    json += ", \"status\": " + std::to_string(static_cast<std::uint32_t>(row.status)) + ", \"text\": ";
    AppendJsonString(json,
                     row.status == HashStatus::kOk ? std::string_view(row.text) : HashErrorText(row.status));
    json += "}";
  }
  json += rows.empty() ? "]\n" : "\n]\n";
  out << json;
}

int RunHash(const std::vector<std::string>& args, CommandIo io) {
  HashOptions options;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended || arg == "-" || !arg.starts_with("-")) {
      options.files.push_back(arg);
      continue;
    }
    auto [name, inline_value] = SplitOption(arg);
    // A named copy: clang 14 cannot capture a structured binding.
    const std::optional<std::string> value = inline_value;
    const auto take_value = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (name == "--") {
      options_ended = true;
    } else if (name == "--help" || name == "-h") {
      PrintHelp(io.out);
      return kExitOk;
    } else if (name == "--algorithm") {
      const std::optional<std::string> text = take_value();
      if (!text) return UsageError(io.err, "--algorithm needs a name (" + AlgorithmNames() + ")");
      const std::optional<HashAlgorithm> algorithm = HashAlgorithmFromName(*text);
      if (!algorithm) {
        return UsageError(io.err, "unknown algorithm '" + *text + "'; valid names: " + AlgorithmNames());
      }
      options.algorithms.push_back(*algorithm);
    } else if (name == "--all" && !value) {
      options.all = true;
    } else if (name == "--limit") {
      const std::optional<std::string> text = take_value();
      const std::optional<std::uint64_t> limit = text ? ParseByteCount(*text) : std::nullopt;
      if (!limit) return UsageError(io.err, "--limit needs a byte position (a whole number)");
      options.limit = limit;
    } else if (name == "--json" && !value) {
      options.json = true;
    } else {
      return UsageError(io.err, "unknown option '" + arg + "'");
    }
  }
  if (options.files.empty()) return UsageError(io.err, "no file given");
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
      row.status = options.limit ? HashFileRange(algorithm, path, 0, *options.limit, row.text)
                                 : HashFile(algorithm, path, row.text);
      any_failed = any_failed || row.status != HashStatus::kOk;
      if (!options.json) {
        PrintText(io.out, {row});  // as it goes: a long run shows progress
      } else {
        rows.push_back(std::move(row));
      }
    }
  }
  if (options.json) PrintJson(io.out, rows);
  return any_failed ? kExitFailed : kExitOk;
}

}  // namespace

ORVALIN_CLI_COMMAND("hash", "digest files with CRC32, MD5, SHA1 and the other algorithms", RunHash);

}  // namespace orvalin::cli
