#pragma once

#include <functional>

// How a refund request ended, as its caller learns it.
enum class RefundOutcome {
    Refunded, // the service refunded; the voucher has been printed
    Refused,  // the service refused, or the request layer could not send it: nothing was refunded
    Unknown,  // the transfer failed or the reply was unreadable: the refund may have gone through
};

using RefundAnswer = std::function<void(RefundOutcome)>;
