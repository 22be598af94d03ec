#include "UpdateTimings.h"

namespace updater {

namespace {
UpdateTimings& timings() {
    static UpdateTimings value;
    return value;
}
} // namespace

UpdateTimings UpdateTimings::current() {
    return timings();
}

void UpdateTimings::setForTesting(const UpdateTimings& value) {
    timings() = value;
}

} // namespace updater
