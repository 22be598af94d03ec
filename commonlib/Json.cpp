#include "Json.h"

#include <QJsonDocument>
#include <QStringList>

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
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray Json::toJsonString(QVariant value) {
    return JsonSerializer().serialize(value);
}
