#include "StatSections.h"

#include "MathUtil.h"

#include <QVariantMap>

namespace {

bool isNumber(const QVariant& cell) {
    switch (static_cast<QMetaType::Type>(cell.userType())) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isList(const QVariant& value) {
    return value.userType() == QMetaType::QVariantList || value.userType() == QMetaType::QStringList;
}

} // namespace

QString statAmountCell(const QVariant& cell) {
    return isNumber(cell) ? MathUtil::toDecimalString(cell.toDouble(), 2) : cell.toString();
}

QList<StatSection> statSections(const QVariantList& recordList) {
    QList<StatSection> sections;
    for (const QVariant& element : recordList) {
        const QVariantMap map = element.toMap();
        StatSection section;
        section.title = map.value(QStringLiteral("title")).toString();
        for (const QVariant& item : map.value(QStringLiteral("item")).toList()) {
            if (!isList(item))
                continue;
            const QVariantList cells = item.toList();
            if (cells.size() < 3)
                continue;
            section.rows.append(
                {cells.at(0).toString(), cells.at(1).toString(), statAmountCell(cells.at(2))});
        }
        sections.append(section);
    }
    return sections;
}
