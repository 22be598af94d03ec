#pragma once

#include <QSslConfiguration>

namespace updater {

// Whom Update's TLS connections trust: the system store and the build's extra CA (set for sandbox
// builds only). Peers are always verified.
class TlsTrust {
public:
    static QSslConfiguration verifiedConfiguration();
};

} // namespace updater
