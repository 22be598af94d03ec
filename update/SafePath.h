#pragma once

#include <QString>

namespace updater {

// Names that a package gives for files of the program folder (its entries and its deletion
// list) are only followed when they stay inside that folder.
namespace SafePath {

// name as a path below a folder, with "/" between the steps and no trailing "/"; empty when it
// is not one: empty, absolute ("/x"), a drive ("C:/x", "C:x"), a share ("\\server\x"), a "." or
// ".." step, a character Windows does not allow in a name (":" included), a step ending in a dot
// or a space, or a device name (CON, NUL, CONIN$, COM1, COM¹, LPT1, ... also with an extension).
QString relative(const QString& name);

// True when folder/relative would lie inside folder once links are resolved: the nearest
// existing folder on its way is folder itself or below it. The last step itself is not
// resolved (a link there is the link, not what it points to).
bool parentInside(const QString& folder, const QString& relative);

} // namespace SafePath
} // namespace updater
