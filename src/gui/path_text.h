// File paths between the core's bytes and Qt's strings. Linux names need not
// be UTF-8, and QString::fromStdString would turn each stray byte into U+FFFD,
// so two names could become one and an action would reach the wrong file.
// PathQString keeps such a byte as the lone surrogate U+DC80 + byte, which
// PathBytes turns back into the byte: a path survives any number of trips.
// Qt's own file classes cannot open such a QString; files are opened with the
// bytes (through the core) instead.
#pragma once

#include <QString>
#include <QUrl>
#include <string>
#include <string_view>

namespace orvalin::gui {

QString PathQString(std::string_view bytes);
std::string PathBytes(const QString& path);

// A path for people: cells, titles, messages (escapes, one line).
QString PathDisplay(std::string_view bytes);
inline QString PathDisplay(const QString& path) { return PathDisplay(PathBytes(path)); }

// A file: URL with the exact bytes, for the desktop's opener.
QUrl PathUrl(const std::string& bytes);

}  // namespace orvalin::gui
