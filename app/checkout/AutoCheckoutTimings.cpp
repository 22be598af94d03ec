#include "AutoCheckoutTimings.h"

namespace {
AutoCheckoutTimings& timingsInForce() {
    static AutoCheckoutTimings timings;
    return timings;
}
} // namespace

const AutoCheckoutTimings& AutoCheckoutTimings::current() {
    return timingsInForce();
}

void AutoCheckoutTimings::set(const AutoCheckoutTimings& timings) {
    timingsInForce() = timings;
}
