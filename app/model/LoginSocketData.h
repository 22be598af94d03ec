#pragma once

#include <QObject>
#include <QString>

// The payload of the websocket login message.
class LoginSocketData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString accessToken READ accessToken WRITE setAccessToken)
    Q_PROPERTY(QString versionName READ versionName WRITE setVersionName)
    Q_PROPERTY(QString deviceNumber READ deviceNumber WRITE setDeviceNumber)
    Q_PROPERTY(int deviceType READ deviceType WRITE setDeviceType)

public:
    explicit LoginSocketData(QObject* parent = nullptr);

    QString accessToken() const { return m_accessToken; }
    void setAccessToken(const QString& value) { m_accessToken = value; }
    QString versionName() const { return m_versionName; }
    void setVersionName(const QString& value) { m_versionName = value; }
    QString deviceNumber() const { return m_deviceNumber; }
    void setDeviceNumber(const QString& value) { m_deviceNumber = value; }
    int deviceType() const { return m_deviceType; }
    void setDeviceType(int value) { m_deviceType = value; }

private:
    QString m_accessToken;
    QString m_versionName;
    QString m_deviceNumber;
    int m_deviceType = 0;
};
