#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

// A message received over the websocket. Only action, uuid and data are used: the error code
// and text of a message are the "errCode" and "errMsg" members inside data.
class SocketResponseData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap data READ data WRITE setData)
    Q_PROPERTY(int action READ action WRITE setAction)
    Q_PROPERTY(int errCode READ errCode WRITE setErrCode)
    Q_PROPERTY(qlonglong timestamp READ timestamp WRITE setTimestamp)
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid)
    Q_PROPERTY(QString sign READ sign WRITE setSign)
    Q_PROPERTY(QString errMsg READ errMsg WRITE setErrMsg)

public:
    explicit SocketResponseData(QObject* parent = nullptr);

    QVariantMap data() const { return m_data; }
    void setData(const QVariantMap& value) { m_data = value; }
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
    QString errMsg() const { return m_errMsg; }
    void setErrMsg(const QString& value) { m_errMsg = value; }

    // The error code inside data (0 when missing) and its text.
    int dataErrCode() const;
    QString dataErrMsg() const;

private:
    QVariantMap m_data;
    int m_action = 0;
    int m_errCode = 0;
    qlonglong m_timestamp = 0;
    QString m_uuid;
    QString m_sign;
    QString m_errMsg;
};
