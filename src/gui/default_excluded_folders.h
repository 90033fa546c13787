// The default excluded folders of a new project: the system folders and the
// user's cache folder that exist, in a fixed order.
// TODO: switch to the project functions of src/storage once they offer it.
#pragma once

#include <QStringList>

namespace orvalin::gui {

QStringList DefaultExcludedFolders();

}  // namespace orvalin::gui
