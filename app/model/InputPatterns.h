#pragma once

#include <QString>

class QObject;
class QRegExpValidator;

// The fixed patterns that restrict input fields, in classic QRegExp syntax.
namespace InputPatterns {

// Amounts: at most 6 integer digits, a point, at most 2 decimals.
extern const QString AMOUNT;
// The checkout page's payment-code field: up to 32 digits.
extern const QString PAYMENT_CODE;
// Digit-only settings fields: up to 100 digits.
extern const QString DIGITS;
// A print settings field. As a character class it admits digits, the point, the parentheses and
// the bar, up to 20 characters.
extern const QString DIGITS_AND_POINT;
// A network printer's address: four numbers 0 to 255 without leading zeros, joined by points.
extern const QString IPV4;
// A 1 followed by 9 digits. Kept with the others; no field uses it.
extern const QString ONE_AND_NINE_DIGITS;

// A new validator of the pattern for a line edit, owned by parent.
QRegExpValidator* validator(const QString& pattern, QObject* parent);
// Whether the whole text is a network printer address (IPV4).
bool isIpv4Address(const QString& text);

} // namespace InputPatterns
