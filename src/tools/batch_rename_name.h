// The new name the batch renamer gives one file: a template with number runs
// ("#"), the original name ("*") and date fields ($Y $M $D $H $N $S), then a
// letter-case rule. The file's extension always survives. Pure; thread-safe.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace orvalin {

// The case rules in the order of their list (language texts 192 to 198).
enum class RenameCaseRule {
  kNoChange = 0,
  kNameLower = 1,
  kExtensionLower = 2,
  kNameAndExtensionLower = 3,
  kNameUpper = 4,
  kExtensionUpper = 5,
  kNameAndExtensionUpper = 6,
};
inline constexpr int kRenameCaseRuleCount = 7;
// A stored or typed index outside 0..6 means no change.
RenameCaseRule RenameCaseRuleOf(int index);

// The built-in templates, in the order the template box offers them.
extern const std::array<std::string_view, 27> kBuiltInRenameTemplates;
inline constexpr std::string_view kFirstStartRenameTemplate = "image_#####";

// The new name of `file_name` (no folder) for template `templ`, case rule
// `rule` and sequence number `number`, with the date fields taken from `now`.
std::string BatchRenameNewName(std::string_view file_name, std::string_view templ, RenameCaseRule rule,
                               long long number, const CivilDateTime& now);

}  // namespace orvalin
