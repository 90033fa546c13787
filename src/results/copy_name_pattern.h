// Whether a file name looks like a copy of another file's name, for the
// "original name" selection rule: "Copy of x", "Copy 2 of x", "x (2).txt",
// "x copy.txt", "x - Copy.txt", "x~", "x.bak", "x.orig". Letter case is
// ignored in the words; the name is the last path component.
#pragma once

#include <string_view>

namespace orvalin {

bool LooksLikeCopyName(std::string_view name);

}  // namespace orvalin
