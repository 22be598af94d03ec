#pragma once

#include "Json.h"
#include "kvcommonlib_global.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QSharedPointer>
#include <QStringList>

// A handle on one INI settings file. Copies share one settings object; the last copy to go
// away destroys it, and any pending change is then written to the file.
class KVCOMMONLIB_EXPORT IniSettingsUtil {
public:
    // Opens (without creating) the INI file at path, text in UTF-8. Call before anything else.
    void settings_init(const QString& path);

    // The text stored under group/key; empty when there is none.
    QString getValue(const QString& group, const QString& key) const;
    void setValue(const QString& group, const QString& key, const QString& value);
    void removeKey(const QString& group, const QString& key);
    void removeNode(const QString& group);

    // Writes pending changes now; true when the file is written and readable again.
    bool sync();

    // Fills obj's properties from the keys of group. A value that does not convert to the
    // property's type is parsed as JSON text for variant-map and variant-list properties;
    // text that is not JSON leaves the property as it was.
    template <class T> void readObject(const QString& group, QPointer<T> obj);

    // Writes every readable property but "objectName" into group: maps and lists as one line of
    // JSON text, long values and values of a registered type that converts to qlonglong (the
    // program's ids) as plain numbers, anything else as it is.
    template <class T> void writeObject(const QString& group, QPointer<T> obj);

    QSettings* settings() const { return m_settings.data(); }

private:
    QSharedPointer<QSettings> m_settings;
};

template <class T> void IniSettingsUtil::readObject(const QString& group, QPointer<T> obj) {
    if (!m_settings || obj.isNull())
        return;
    QObject* target = obj.data();
    const QMetaObject* meta = target->metaObject();
    m_settings->beginGroup(group);
    const QStringList keys = m_settings->childKeys();
    for (const QString& key : keys) {
        const int index = meta->indexOfProperty(key.toLatin1().constData());
        if (index < 0)
            continue;
        const QMetaProperty property = meta->property(index);
        QVariant value = m_settings->value(key);
        const QByteArray typeName = property.typeName();
        if (typeName != "QVariantMap" && typeName != "QVariantList" &&
            value.canConvert(property.userType())) {
            value.convert(property.userType());
            property.write(target, value);
            continue;
        }
        QJsonParseError error{};
        const QByteArray text = value.userType() == QMetaType::QStringList
                                    ? value.toStringList().join(QLatin1Char(',')).toUtf8()
                                    : value.toString().toUtf8();
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError)
            continue;
        if (typeName == "QVariantMap")
            property.write(target, document.object().toVariantMap());
        else if (typeName == "QVariantList")
            property.write(target, document.array().toVariantList());
    }
    m_settings->endGroup();
}

template <class T> void IniSettingsUtil::writeObject(const QString& group, QPointer<T> obj) {
    if (!m_settings || obj.isNull())
        return;
    QObject* source = obj.data();
    const QMetaObject* meta = source->metaObject();
    QVariantMap values;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isReadable() || qstrcmp(property.name(), "objectName") == 0)
            continue;
        values.insert(QString::fromLatin1(property.name()), source->property(property.name()));
    }
    m_settings->beginGroup(group);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QVariant& value = it.value();
        const QByteArray typeName = value.typeName() ? QByteArray(value.typeName()) : QByteArray();
        if (typeName == "QVariantMap" || typeName == "QVariantList")
            m_settings->setValue(it.key(), QString::fromUtf8(Json::toJsonString(value)));
        else if (typeName == "long" ||
                 (value.userType() >= QMetaType::User &&
                  QMetaType::hasRegisteredConverterFunction(value.userType(), QMetaType::LongLong)))
            m_settings->setValue(it.key(), value.toLongLong());
        else
            m_settings->setValue(it.key(), value);
    }
    m_settings->endGroup();
}
