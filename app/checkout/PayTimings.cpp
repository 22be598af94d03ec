#include "PayTimings.h"

namespace {
PayTimings& timingsInForce() {
    static PayTimings timings;
    return timings;
}
} // namespace

const PayTimings& PayTimings::current() {
    return timingsInForce();
}

void PayTimings::set(const PayTimings& timings) {
    timingsInForce() = timings;
}
