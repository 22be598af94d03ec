#pragma once

#include "kvcommonlib_global.h"

#include <QString>

// Money amounts as doubles: epsilon comparison and fixed-decimal text.
class KVCOMMONLIB_EXPORT MathUtil {
public:
    // Tolerance of every amount comparison.
    static const double EPS;

    // a > b + EPS
    static bool compare(double a, double b);
    // |a - b| < EPS
    static bool isEquals(double a, double b);
    // x in fixed notation with exactly n decimals, rounded: (12.5, 2) -> "12.50".
    static QString toDecimalString(double x, int n);
    // text read as a number (0 when it is not one), then formatted as above.
    static QString toDecimalString(QString text, int n);
    // x rounded to two decimals.
    static double toDouble(double x);
    static double toDouble(QString text);
};
