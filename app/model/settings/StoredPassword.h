#pragma once

#include <QString>

// Passwords kept in "config.ini" (the remembered login, the proxy) are stored as AES text under
// the build's AES key, never in clear.
namespace StoredPassword {

// The AES text of a password; empty for an empty password.
QString encode(const QString& plain);

// The password behind stored text. Text that is not AES text of this build (not canonical Base64
// of whole 16-byte blocks, or not decrypting to anything) is a password saved in clear by an
// earlier version and is given back as it stands.
QString decode(const QString& stored);

} // namespace StoredPassword
