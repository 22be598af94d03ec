#pragma once

#include "kvcommonlib_global.h"

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>

// Whom the program's TLS connections trust: the system store and the build's extra CA (set for
// sandbox builds only). Peers are always verified; nothing here turns that off.
class KVCOMMONLIB_EXPORT TlsTrust {
public:
    // TLS settings that verify the peer against the system store and the extra CA.
    static QSslConfiguration verifiedConfiguration();
    // The extra CA's certificates; empty when the build names none or its file cannot be read.
    static QList<QSslCertificate> extraCaCertificates();
    // The extra CA's file: the build's path, a relative one taken from the program's folder (the
    // Windows program carries the file beside itself, so that a copied folder keeps it); empty
    // when the build names none.
    static QString extraCaFile();
};
