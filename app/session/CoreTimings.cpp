#include "CoreTimings.h"

namespace {
CoreTimings& timingsInForce() {
    static CoreTimings timings;
    return timings;
}
} // namespace

const CoreTimings& CoreTimings::current() {
    return timingsInForce();
}

void CoreTimings::set(const CoreTimings& timings) {
    timingsInForce() = timings;
}
