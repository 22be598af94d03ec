#include "Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

bool isIntegerType(int type) {
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Whole numbers up to this size either way are doubles too, and the Qt JSON document writes them
// with all their digits.
constexpr qint64 kExactInDouble = Q_INT64_C(9007199254740992);

// Whether value is a whole number that only an integer holds exactly; its digits go to wide.
bool isWideInteger(const QJsonValue& value, qint64* wide) {
    if (!value.isDouble())
        return false;
    const QVariant number = value.toVariant();
    if (number.userType() != QMetaType::LongLong)
        return false;
    *wide = number.toLongLong();
    return *wide > kExactInDouble || *wide < -kExactInDouble;
}

bool holdsWideInteger(const QJsonValue& value) {
    qint64 wide = 0;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return std::any_of(object.begin(), object.end(),
                           [](const QJsonValue& member) { return holdsWideInteger(member); });
    }
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::any_of(array.begin(), array.end(),
                           [](const QJsonValue& element) { return holdsWideInteger(element); });
    }
    return isWideInteger(value, &wide);
}

// What the Qt JSON document writes for one value that is neither an object nor an array.
QByteArray documentText(const QJsonValue& value) {
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2); // without the brackets of the array
}

bool isWideVariant(const QVariant& value, qint64* wide) {
    if (!isIntegerType(value.userType()) || value.userType() == QMetaType::ULongLong)
        return false;
    *wide = value.toLongLong();
    return *wide > kExactInDouble || *wide < -kExactInDouble;
}

bool holdsWideVariant(const QVariant& value) {
    qint64 wide = 0;
    if (value.userType() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        return std::any_of(map.begin(), map.end(),
                           [](const QVariant& member) { return holdsWideVariant(member); });
    }
    if (value.userType() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        return std::any_of(list.begin(), list.end(),
                           [](const QVariant& element) { return holdsWideVariant(element); });
    }
    return isWideVariant(value, &wide);
}

// The JSON text of QJsonValue::fromVariant for the variant, with wide integers in full, maps and
// lists followed into.
QByteArray variantText(const QVariant& value) {
    qint64 wide = 0;
    QByteArray out;
    if (value.userType() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        out.append('{');
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (it != map.constBegin())
                out.append(',');
            out.append(documentText(it.key()));
            out.append(':');
            out.append(variantText(it.value()));
        }
        out.append('}');
    } else if (value.userType() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        out.append('[');
        for (int i = 0; i < list.size(); ++i) {
            if (i > 0)
                out.append(',');
            out.append(variantText(list.at(i)));
        }
        out.append(']');
    } else if (isWideVariant(value, &wide)) {
        out.append(QByteArray::number(wide));
    } else {
        out.append(documentText(QJsonValue::fromVariant(value)));
    }
    return out;
}

// The compact text of the Qt JSON document, members in the object's (ascending) key order, with
// wide integers written in full.
void writeJson(const QJsonValue& value, QByteArray& out) {
    qint64 wide = 0;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        out.append('{');
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it != object.begin())
                out.append(',');
            out.append(documentText(it.key()));
            out.append(':');
            writeJson(it.value(), out);
        }
        out.append('}');
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        out.append('[');
        for (int i = 0; i < array.size(); ++i) {
            if (i > 0)
                out.append(',');
            writeJson(array.at(i), out);
        }
        out.append(']');
    } else if (isWideInteger(value, &wide)) {
        out.append(QByteArray::number(wide));
    } else {
        out.append(documentText(value));
    }
}

} // namespace

QByteArray JsonSerializer::formatDouble(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 16);
    QByteArray text(buffer, static_cast<int>(result.ptr - buffer));
    if (!text.contains('.') && !text.contains('e') && !text.contains("inf") && !text.contains("nan"))
        text.append(".0");
    return text;
}

QByteArray JsonSerializer::quoteString(const QString& text) {
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(text.size() + 2);
    out.append('"');
    for (const QChar ch : text) {
        const ushort unit = ch.unicode();
        switch (unit) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            // Other control characters are escaped too: written raw they would make the text
            // unreadable for every JSON reader, the program's own included.
            if (unit > 0x7f || unit < 0x20) {
                out.append("\\u");
                out.append(hex[(unit >> 12) & 0xf]);
                out.append(hex[(unit >> 8) & 0xf]);
                out.append(hex[(unit >> 4) & 0xf]);
                out.append(hex[unit & 0xf]);
            } else {
                out.append(static_cast<char>(unit));
            }
        }
    }
    out.append('"');
    return out;
}

bool JsonSerializer::write(const QVariant& value, QByteArray& out) const {
    const int type = value.userType();
    if (!value.isValid() || type == QMetaType::Nullptr) {
        out.append("null");
        return true;
    }
    if (type == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        out.append('{');
        bool first = true;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (!first)
                out.append(',');
            first = false;
            out.append(quoteString(it.key()));
            out.append(':');
            if (!write(it.value(), out))
                return false;
        }
        out.append('}');
        return true;
    }
    if (type == QMetaType::QVariantHash) {
        // A hash has no order of its own: write it as the map of the same entries.
        const QVariantHash hash = value.toHash();
        QVariantMap map;
        for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
            map.insert(it.key(), it.value());
        return write(map, out);
    }
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList) {
        const QVariantList list = value.toList();
        out.append('[');
        for (int i = 0; i < list.size(); ++i) {
            if (i > 0)
                out.append(',');
            if (!write(list.at(i), out))
                return false;
        }
        out.append(']');
        return true;
    }
    if (type == QMetaType::Bool) {
        out.append(value.toBool() ? "true" : "false");
        return true;
    }
    if (isIntegerType(type)) {
        out.append(value.toString().toLatin1());
        return true;
    }
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return false;
        out.append(formatDouble(number));
        return true;
    }
    if (type == QMetaType::QString || type == QMetaType::QByteArray || type == QMetaType::QChar ||
        type == QMetaType::Long || type == QMetaType::ULong || value.canConvert<QString>()) {
        out.append(quoteString(value.toString()));
        return true;
    }
    return false;
}

QByteArray JsonSerializer::serialize(const QVariant& value, bool* ok) const {
    QByteArray out;
    const bool written = write(value, out);
    if (ok)
        *ok = written;
    return written ? out : QByteArray();
}

QByteArray Json::toJsonString(QJsonObject object) {
    if (!holdsWideInteger(object))
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    QByteArray out;
    writeJson(object, out);
    return out;
}

QJsonValue Json::toJsonValue(const QVariant& value) {
    if (!holdsWideVariant(value))
        return QJsonValue::fromVariant(value);
    // Only what the parser builds keeps an integer's 64 bits.
    return QJsonDocument::fromJson('[' + variantText(value) + ']').array().at(0);
}

void Json::insertWhole(QJsonObject& object, const QString& key, qint64 value) {
    if (value >= -kExactInDouble && value <= kExactInDouble) {
        object.insert(key, value);
        return;
    }
    // The object made again by the parser, with the member in its text.
    object.remove(key);
    QByteArray text = toJsonString(object);
    const QByteArray member = documentText(key) + ':' + QByteArray::number(value);
    text.insert(1, text.size() > 2 ? member + ',' : member);
    object = QJsonDocument::fromJson(text).object();
}

QByteArray Json::toJsonString(QVariant value) {
    return JsonSerializer().serialize(value);
}
