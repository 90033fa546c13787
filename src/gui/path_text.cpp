/*
 * Converts file paths between the core's byte strings and QString through the UTF-8/UTF-16
 * helpers, builds one-line display text, and builds file URLs from the raw bytes.
 */
#include "path_text.h"

#include "text/display_name.h"
#include "text/utf16_text.h"

namespace orvalin::gui {

QString PathQString(std::string_view bytes) { return QString::fromStdU16String(Utf8ToUtf16(bytes)); }

std::string PathBytes(const QString& path) {
  return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(path.utf16()),
                                         static_cast<std::size_t>(path.size())));
}

QString PathDisplay(std::string_view bytes) { return QString::fromStdString(DisplayName(bytes)); }

QUrl PathUrl(const std::string& bytes) {
  const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // toPercentEncoding("/") keeps the slashes and escapes every other byte outside the unreserved
  // set, so the URL carries the exact bytes.
  return QUrl::fromEncoded("file://" + raw.toPercentEncoding("/"), QUrl::StrictMode);
}

}  // namespace orvalin::gui
