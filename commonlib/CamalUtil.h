#pragma once

#include "kvcommonlib_global.h"

#include <QString>

// camelCase and under_score names.
class KVCOMMONLIB_EXPORT CamalUtil {
public:
    // orderId -> order_id, OrderId -> order_id
    static QString CamelToUnderLine(QString text);
    // order_id -> orderId; the first character is kept as it is
    static QString UnderLineToCamel(QString text);
};
