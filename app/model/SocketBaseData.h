#pragma once

#include "JsonBinding.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

// The signed envelope of every message the client sends over the websocket (the heartbeat
// aside). On the wire it is the compact JSON of its six properties, keys sorted. The signature
// covers everything but itself: the MD5 of "data=" + the envelope's JSON without its empty
// sign member + "&key=" + the signing key of the build, in upper-case hex.
class SocketBaseData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap data READ data WRITE setDataValue)
    Q_PROPERTY(int action READ action WRITE setAction)
    Q_PROPERTY(int errCode READ errCode WRITE setErrCode)
    Q_PROPERTY(qlonglong timestamp READ timestamp WRITE setTimestamp)
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid)
    Q_PROPERTY(QString sign READ sign WRITE setSign)

public:
    // A new envelope: a fresh uuid, the time now in epoch milliseconds, empty data, no sign.
    explicit SocketBaseData(int action);
    // The same, then setData(data).
    SocketBaseData(int action, const QVariantMap& data);

    // Stores the payload and signs the envelope.
    void setData(const QVariantMap& data);
    // Stores the readable properties of a record (objectName aside) as the payload and signs.
    template <typename T> void setData(QPointer<T> record) {
        setData(qobjectToVariantMap(record, QStringList{QStringLiteral("objectName")}));
    }

    // The signature of the envelope as it stands, computed with an empty sign member, under the
    // build's signing key or the one given.
    QString computeSign() const;
    QString computeSign(const QByteArray& signKey) const;
    // The wire text: compact JSON, keys sorted.
    QByteArray toJson() const;

    QVariantMap data() const { return m_data; }
    void setDataValue(const QVariantMap& value) { m_data = value; }
    int action() const { return m_action; }
    void setAction(int value) { m_action = value; }
    int errCode() const { return m_errCode; }
    void setErrCode(int value) { m_errCode = value; }
    qlonglong timestamp() const { return m_timestamp; }
    void setTimestamp(qlonglong value) { m_timestamp = value; }
    QString uuid() const { return m_uuid; }
    void setUuid(const QString& value) { m_uuid = value; }
    QString sign() const { return m_sign; }
    void setSign(const QString& value) { m_sign = value; }

private:
    QVariantMap m_data;
    int m_action = 0;
    int m_errCode = 0;
    qlonglong m_timestamp = 0;
    QString m_uuid;
    QString m_sign;
};
