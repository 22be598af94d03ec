#include "UiTimings.h"

namespace {
UiTimings& timingsInForce() {
    static UiTimings timings;
    return timings;
}
} // namespace

const UiTimings& UiTimings::current() {
    return timingsInForce();
}

void UiTimings::set(const UiTimings& timings) {
    timingsInForce() = timings;
}
