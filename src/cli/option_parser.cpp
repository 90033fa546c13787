/*
 * Matches a command's arguments against its own option table plus the common ones. The result is a
 * list of given options in order, plus operands; an unknown option or a missing value stops
 * parsing with an error. Lookups scan from the end, so a repeated option's last value wins.
 * ParseInteger checks numeric values whole.
 */
#include "option_parser.h"

#include <charconv>

namespace orvalin::cli {

bool ParsedArguments::Has(std::string_view name) const { return Last(name).has_value(); }

// Scans backward; for example, "--keep a --keep b" gives "b". Has only asks whether a value is
// present, so a switch, stored with an empty value, still counts.
std::optional<std::string> ParsedArguments::Last(std::string_view name) const {
  for (auto it = options.rbegin(); it != options.rend(); ++it) {
    if (it->name == name) return it->value;
  }
  return std::nullopt;
}

const std::vector<OptionDefinition>& CommonOptions() {
  static const std::vector<OptionDefinition> options = {
      {"--help", "", "show this help and exit"},
      {"--quiet", "", "print only results and errors (no progress, no notes)"},
  };
  return options;
}

namespace {

const OptionDefinition* FindDefinition(const std::vector<OptionDefinition>& definitions,
                                       std::string_view name) {
  // The command's own table is searched first, so a command option with the same name as a common
  // one shadows it.
  for (const std::vector<OptionDefinition>* table : {&definitions, &CommonOptions()}) {
    for (const OptionDefinition& definition : *table) {
      if (definition.name == name) return &definition;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<ParsedArguments> ParseArguments(const std::vector<OptionDefinition>& definitions,
                                              const std::vector<std::string>& args, std::string& error) {
  ParsedArguments parsed;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Once "--" is seen, every later argument is an operand, even one starting with "-".
    if (options_ended || arg == "-" || !arg.starts_with("-")) {
      parsed.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // Only long options split at '='; short options are looked up whole, and "-h" is the only one
    // mapped to a long name.
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
    const std::string name = arg == "-h" ? "--help" : arg.substr(0, equals);
    const OptionDefinition* definition = FindDefinition(definitions, name);
    if (definition == nullptr) {
      error = "unknown option '" + arg + "'";
      return std::nullopt;
    }
    GivenOption given{name, {}};
    if (definition->value_name.empty()) {
      if (equals != std::string::npos) {
        error = name + " takes no value";
        return std::nullopt;
      }
    } else if (equals != std::string::npos) {
      given.value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value even if it starts with "-"; for example,
      // "--separator -" gives "-".
      given.value = args[++i];
    } else {
      error = name + " needs a value (" + definition->value_name + ")";
      return std::nullopt;
    }
    if (name == "--help") parsed.help = true;
    if (name == "--quiet") parsed.quiet = true;
    parsed.options.push_back(std::move(given));
  }
  return parsed;
}

std::optional<std::int64_t> ParseInteger(std::string_view text, bool allow_negative) {
  // from_chars takes a leading '-' but not '+', so "+5" fails; a minus is rejected up front unless
  // allowed.
  if (text.empty() || (!allow_negative && text.front() == '-')) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used, so "12x" fails; a value outside the int64 range gives an error
  // and fails too.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace orvalin::cli
