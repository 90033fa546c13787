// The one argument parser of orvalin-cli: every command describes its options
// as a table and gets back what was given, in order, or a usage error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin::cli {

struct OptionDefinition {
  std::string name;        // "--mask"
  std::string value_name;  // "TEXT"; empty for a switch
  std::string help;        // may hold several lines
};

struct GivenOption {
  std::string name;
  std::string value;  // empty for a switch
};

struct ParsedArguments {
  std::vector<GivenOption> options;  // in the order given
  std::vector<std::string> operands;
  bool help = false;
  bool quiet = false;

  bool Has(std::string_view name) const;
  // The value given last for `name`, if any.
  std::optional<std::string> Last(std::string_view name) const;
};

// Options every command accepts besides its own.
const std::vector<OptionDefinition>& CommonOptions();

// Accepts "--name VALUE", "--name=VALUE", "-h", and "--" ending the options;
// "-" and anything not starting with "-" are operands. Unknown options and
// missing values return nothing and set `error`.
std::optional<ParsedArguments> ParseArguments(const std::vector<OptionDefinition>& definitions,
                                              const std::vector<std::string>& args, std::string& error);

// A whole decimal number, the entire text, no sign unless `allow_negative`.
std::optional<std::int64_t> ParseInteger(std::string_view text, bool allow_negative = true);

}  // namespace orvalin::cli
