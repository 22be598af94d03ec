// Internal to the Linux serial backend.
#pragma once

namespace platform {

// Sets both line speeds of the open terminal fd to baudRate bits per second; false when the
// driver refuses.
bool setOtherSerialSpeed(int fd, int baudRate);

} // namespace platform
