#pragma once

#include "kvcommonlib_global.h"

#include <QByteArray>

// Random texts and identifiers from the system's cryptographically strong source, so that two
// calls never repeat, whatever the thread or the moment.
class KVCOMMONLIB_EXPORT RandomUtil {
public:
    // length characters of a-z, A-Z, 0-9; empty for a length of 0 or less.
    static QByteArray getRandomString(int length);
    // A new random (version 4) UUID as 32 lower-case hex digits.
    static QByteArray getUUid();
};
