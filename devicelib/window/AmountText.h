#pragma once

#include "kvdevicelib_global.h"

#include <QString>

// The amount in a text read from the POS, such as "金额12.50" or "数量2 金额12.50".
//
// The text's numbers are its runs of digits (ASCII or full-width), each with at most one decimal
// point followed by a digit; a comma between digits that is followed by exactly three digits is
// a thousands separator and left out ("1,234.50" is 1234.50). A number may start with its point
// when no digit or point stands just before it (".50"). The amount is the last number that has
// a decimal point; when no number has one, the last number. Digits of different numbers are
// never joined: "数量2 金额12.50" gives "12.50", not "212.50". The number is given as written
// (digits and its point), without formatting; empty when the text has no digit.
class KVDEVICELIB_EXPORT AmountText {
public:
    static QString take(const QString& text);
};
