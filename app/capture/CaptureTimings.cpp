#include "CaptureTimings.h"

namespace {
CaptureTimings& timingsInForce() {
    static CaptureTimings timings;
    return timings;
}
} // namespace

const CaptureTimings& CaptureTimings::current() {
    return timingsInForce();
}

void CaptureTimings::set(const CaptureTimings& timings) {
    timingsInForce() = timings;
}
