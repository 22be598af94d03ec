#include "NestedRecords.h"

namespace NestedRecords {

QStringList variantListToStringList(const QVariantList& list) {
    QStringList texts;
    for (const QVariant& element : list) {
        if (element.userType() == QMetaType::QString)
            texts.append(element.toString());
    }
    return texts;
}

} // namespace NestedRecords
