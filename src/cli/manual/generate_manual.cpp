// Writes the manual pages orvalin(1) and orvalin-cli(1), the HTML manual and
// the bash completion of orvalin-cli from the command registry, so none of
// them can say other than --help. Run by the build:
//   orvalin-manual OUTPUT_FOLDER
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "command_registry.h"
#include "hash/hash_algorithm.h"

namespace orvalin::cli {
namespace {

// A fixed value for the .TH header of both man pages, so the output does not depend on when it is
// built.
constexpr std::string_view kDate = "2026-12-14";

// Shared by the GUI man page and the HTML manual, so the two describe the program in the same
// words.
constexpr std::string_view kGuiDescription =
    "Orvalin finds duplicate files in the folders you name. Two files are duplicates when they share a "
    "name, a size, their contents (through one of fifteen checksum and hash algorithms, over the whole "
    "file or its first part) or the tags of MP3, WMA and Ogg Vorbis files. The duplicate groups can be "
    "marked, previewed, moved to the trash or deleted, copied, moved and renamed, and the whole search "
    "saved as a project (a .orvproj file).";

// Roff text: backslashes doubled, minus signs kept as hyphen-minus, no line
// beginning with a control character.
std::string Roff(std::string_view text) {
  std::string out;
  bool line_start = true;
  for (const char c : text) {
    // \& is a zero-width escape; placed before a leading '.' or quote, it keeps roff from reading
    // the line as a request.
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      // \e prints the current escape character, which is a backslash, instead of starting an
      // escape sequence.
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out.push_back(c);
    }
    // Starts true, so the first character of every piece is treated as a line start, even when the
    // caller puts the piece mid-line.
    line_start = c == '\n';
  }
  return out;
}

// Escapes the characters that matter in element text and in the double-quoted id attribute built
// by HtmlManual.
std::string Html(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// Help lines joined into one paragraph for the manuals.
std::string Joined(std::string_view text) {
  // Help text is wrapped for the terminal; replacing each newline with a space lets roff and HTML
  // refill it as one paragraph.
  std::string out(text);
  for (char& c : out) {
    if (c == '\n') c = ' ';
  }
  return out;
}

// For example, "--keep RULES"; a switch, whose value name is empty, shows only its name.
std::string OptionLabel(const OptionDefinition& option) {
  return option.name + (option.value_name.empty() ? "" : " " + option.value_name);
}

// One .SS section per registered command, with its summary, optional description, and a .TP entry
// for each option. The command's own options come first, then the common ones, so every command
// also lists --help and --quiet.
std::string CliManPage() {
  std::string out = ".TH ORVALIN-CLI 1 \"" + std::string(kDate) + "\" \"Orvalin " + ProgramVersion() +
                    "\" \"User Commands\"\n.SH NAME\norvalin\\-cli \\- find duplicate files from a terminal\n"
                    ".SH SYNOPSIS\n.B orvalin\\-cli\n.I COMMAND\n[\\fIOPTIONS\\fR] ...\n.br\n"
                    ".B orvalin\\-cli \\-\\-version\n.SH DESCRIPTION\n" +
                    Roff(
                        "orvalin-cli runs the search and tools of Orvalin without a window. Every command "
                        "takes --help. Progress goes to standard error, and only when it is a terminal.") +
                    "\n.SH COMMANDS\n";
  for (const CommandSpec& command : Commands()) {
    // A period is appended here, so summaries in the registry carry none.
    out += ".SS \"" + Roff(command.name + " " + command.synopsis) + "\"\n" + Roff(command.summary) + ".\n";
    if (!command.description.empty()) out += ".PP\n" + Roff(Joined(command.description)) + "\n";
    for (const std::vector<OptionDefinition>* options : {&command.options, &CommonOptions()}) {
      for (const OptionDefinition& option : *options) {
        out += ".TP\n.B " + Roff(OptionLabel(option)) + "\n" + Roff(Joined(option.help)) + "\n";
      }
    }
  }
  // The exit-status text comes from the same ExitStatusHelp that the CLI prints, so the two always
  // agree.
  out += ".SH EXIT STATUS\n" + Roff(Joined(ExitStatusHelp())) + "\n.SH SEE ALSO\n.BR orvalin (1)\n";
  return out;
}

// Unlike the CLI page, this one is fixed text; only the date, version and shared description are
// filled in.
std::string GuiManPage() {
  return ".TH ORVALIN 1 \"" + std::string(kDate) + "\" \"Orvalin " + ProgramVersion() +
         "\" \"User Commands\"\n.SH NAME\norvalin \\- find and clean up duplicate files\n"
         ".SH SYNOPSIS\n.B orvalin\n[\\fIPROJECT\\fR]\n.br\n.B orvalin \\-\\-version\n"
         ".SH DESCRIPTION\n" +
         Roff(kGuiDescription) +
         "\n.PP\nGiven a project file, Orvalin opens it.\n.SH OPTIONS\n.TP\n.B \\-\\-version\n"
         "print the version and exit\n.SH FILES\n.TP\n.I ~/.local/share/Orvalin/\n"
         "options, presets and recent lists\n.SH SEE ALSO\n.BR orvalin\\-cli (1)\n";
}

std::string HtmlManual() {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Orvalin manual</title>\n"
      "<style>body{font-family:sans-serif;max-width:50em;margin:auto;padding:1em}"
      "dt{font-family:monospace;font-weight:bold}pre{background:#f4f4f4;padding:.5em}</style>\n"
      "</head>\n<body>\n<h1>Orvalin " +
      Html(ProgramVersion()) + "</h1>\n<p>" + Html(kGuiDescription) +
      "</p>\n<p>Start it from the application menu, or as <code>orvalin [PROJECT]</code>.</p>\n"
      "<h2>orvalin-cli</h2>\n<pre>" +
      Html(OverviewHelp()) + "</pre>\n";
  for (const CommandSpec& command : Commands()) {
    // The id is the command's full name, including the space in two-word names such as "project
    // export".
    out += "<h3 id=\"" + Html(command.name) + "\">orvalin-cli " +
           Html(command.name + " " + command.synopsis) + "</h3>\n<p>" + Html(command.summary) + ".</p>\n";
    if (!command.description.empty()) out += "<p>" + Html(Joined(command.description)) + "</p>\n";
    out += "<dl>\n";
    for (const std::vector<OptionDefinition>* options : {&command.options, &CommonOptions()}) {
      for (const OptionDefinition& option : *options) {
        out += "<dt>" + Html(OptionLabel(option)) + "</dt><dd>" + Html(Joined(option.help)) + "</dd>\n";
      }
    }
    out += "</dl>\n";
  }
  out += "<h2>Exit status</h2>\n<p>" + Html(Joined(ExitStatusHelp())) + "</p>\n</body>\n</html>\n";
  return out;
}

// Completes command names, then each command's options, algorithm names
// after --algorithm, and file names elsewhere.
std::string BashCompletion() {
  // top collects the first word of each command name, once each; for example, "project export" and
  // "project show" both add "project". cases gets one case label per full command name.
  std::string top, cases;
  for (const CommandSpec& command : Commands()) {
    const std::string first = command.name.substr(0, command.name.find(' '));
    // Each name is stored padded with spaces, so this search matches whole words only and not a
    // prefix of a longer name.
    if (top.find(" " + first + " ") == std::string::npos) top += " " + first + " ";
    std::string options;
    for (const std::vector<OptionDefinition>* list : {&command.options, &CommonOptions()}) {
      for (const OptionDefinition& option : *list) options += option.name + " ";
    }
    // The label is the full name, quoted, which matches $command once the script has joined two
    // words for project and datafile.
    cases += "    \"" + command.name + "\") options=\"" + options + "\" ;;\n";
  }
  std::string algorithms;
  // These names are what the script offers after --algorithm.
  for (const HashAlgorithm algorithm : kHashAlgorithmsInListOrder) {
    algorithms += std::string(HashAlgorithmName(algorithm)) + " ";
  }
  // Word 1 completes to the top-level names. For project and datafile, word 2 completes to a fixed
  // list of subcommands, and from word 3 on the two words are joined to choose the option list. An
  // option list is offered only when the current word starts with "-"; otherwise file names are
  // completed.
  return "# bash completion for orvalin-cli (generated from its commands)\n"
         "_orvalin_cli() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "  if ((COMP_CWORD == 1)); then\n"
         "    COMPREPLY=($(compgen -W \"--help --version" +
         top +
         "\" -- \"$cur\"))\n"
         "    return\n"
         "  fi\n"
         "  local command=${COMP_WORDS[1]}\n"
         "  if ((COMP_CWORD >= 3)) && [[ ${COMP_WORDS[1]} == project || ${COMP_WORDS[1]} == datafile ]]; "
         "then\n"
         "    command=\"${COMP_WORDS[1]} ${COMP_WORDS[2]}\"\n"
         "  elif ((COMP_CWORD == 2)) && [[ $command == project || $command == datafile ]]; then\n"
         "    local subs=\"\"\n"
         "    [[ $command == project ]] && subs=\"export show --help\"\n"
         "    [[ $command == datafile ]] && subs=\"dump --help\"\n"
         "    COMPREPLY=($(compgen -W \"$subs\" -- \"$cur\"))\n"
         "    return\n"
         "  fi\n"
         "  if [[ $prev == --algorithm ]]; then\n"
         "    COMPREPLY=($(compgen -W \"" +
         algorithms +
         "\" -- \"$cur\"))\n"
         "    return\n"
         "  fi\n"
         "  local options=\"\"\n"
         "  case $command in\n" +
         cases +
         "  esac\n"
         "  if [[ $cur == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
         "  else\n"
         "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
         "  fi\n"
         "}\n"
         "complete -o filenames -F _orvalin_cli orvalin-cli\n";
}

bool Write(const std::string& path, const std::string& text) {
  // Opened binary and truncating, so the text lands byte for byte and replaces any old file.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing before the check means a failure in the final flush also counts as a failed write.
  file.close();
  if (!file) std::cerr << "orvalin-manual: cannot write " << path << "\n";
  return static_cast<bool>(file);
}

}  // namespace
}  // namespace orvalin::cli

int main(int argc, char** argv) {
  using namespace orvalin::cli;
  // Exit 2 for wrong usage; exit 1 when a file could not be written.
  if (argc != 2) {
    std::cerr << "Usage: orvalin-manual OUTPUT_FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  // The && chain stops at the first failed write, so the later files are not written.
  const bool ok =
      Write(folder + "/orvalin-cli.1", CliManPage()) && Write(folder + "/orvalin.1", GuiManPage()) &&
      Write(folder + "/manual.html", HtmlManual()) && Write(folder + "/orvalin-cli", BashCompletion());
  return ok ? 0 : 1;
}
