#pragma once

#include <QString>

// Keeps secrets out of logged request and reply texts: the values of the members "accessToken"
// and "refreshToken" become "***", and a payment's "authCode" keeps only its last four
// characters behind "***". The same members are masked inside a JSON text held as a string value
// (with escaped quotes). The rest of the text stays exactly as it was, also when the text is not
// valid JSON (a truncated reply).
class LogMask {
public:
    static QString mask(const QString& text);
};
