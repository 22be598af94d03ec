#include "MathUtil.h"

#include <cmath>

const double MathUtil::EPS = 1e-6;

bool MathUtil::compare(double a, double b) {
    return a > b + EPS;
}

bool MathUtil::isEquals(double a, double b) {
    return std::fabs(a - b) < EPS;
}

QString MathUtil::toDecimalString(double x, int n) {
    return QString::number(x, 'f', n < 0 ? 0 : n);
}

QString MathUtil::toDecimalString(QString text, int n) {
    bool ok = false;
    double value = text.trimmed().toDouble(&ok);
    if (!ok)
        value = 0;
    return toDecimalString(value, n);
}

double MathUtil::toDouble(double x) {
    return toDecimalString(x, 2).toDouble();
}

double MathUtil::toDouble(QString text) {
    return toDecimalString(text, 2).toDouble();
}
