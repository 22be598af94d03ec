#pragma once

namespace updater {

// Every interval of Update, in milliseconds. Tests shorten them through setForTesting.
struct UpdateTimings {
    // A check request without an answer ends as "网络超时，请重试".
    static constexpr int REQUEST_TIMEOUT_MS = 30000;
    // A download that receives no byte for this long fails.
    static constexpr int DOWNLOAD_STALL_MS = 60000;
    // A file of the program folder that cannot be moved (the ending main program may still hold
    // it open on Windows) is tried again every LOCK_RETRY_STEP_MS until LOCK_RETRY_MS have passed.
    static constexpr int LOCK_RETRY_MS = 10000;
    static constexpr int LOCK_RETRY_STEP_MS = 250;

    int requestTimeoutMs = REQUEST_TIMEOUT_MS;
    int downloadStallMs = DOWNLOAD_STALL_MS;
    int lockRetryMs = LOCK_RETRY_MS;
    int lockRetryStepMs = LOCK_RETRY_STEP_MS;

    static UpdateTimings current();
    // Tests only: replaces the intervals (a default-made object restores them). GUI thread, before
    // the work that reads them starts.
    static void setForTesting(const UpdateTimings& timings);
};

} // namespace updater
