#include "SocketTimings.h"

namespace {
SocketTimings& timingsInForce() {
    static SocketTimings timings;
    return timings;
}
} // namespace

const SocketTimings& SocketTimings::current() {
    return timingsInForce();
}

void SocketTimings::set(const SocketTimings& timings) {
    timingsInForce() = timings;
}
