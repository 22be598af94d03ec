#pragma once

#include "BaseSetting.h"

#include <QString>

// The SOCKS5 proxy through which the program reaches the service: section [SettingProxy].
class SettingProxy : public BaseSetting {
    Q_OBJECT
    Q_PROPERTY(bool isOpen READ isOpen WRITE setIsOpen)
    Q_PROPERTY(QString address READ address WRITE setAddress)
    Q_PROPERTY(QString port READ port WRITE setPort)
    Q_PROPERTY(QString userName READ userName WRITE setUserName)
    Q_PROPERTY(QString psw READ psw WRITE setPsw)

public:
    // The parent is not taken: settings objects have no Qt parent.
    explicit SettingProxy(QObject* parent = nullptr);

    bool isOpen() const { return m_isOpen; }
    void setIsOpen(bool value) { m_isOpen = value; }
    QString address() const { return m_address; }
    void setAddress(const QString& value) { m_address = value; }
    // The port as text.
    QString port() const { return m_port; }
    void setPort(const QString& value) { m_port = value; }
    // Empty: no credentials are sent.
    QString userName() const { return m_userName; }
    void setUserName(const QString& value) { m_userName = value; }
    // The password as stored: AES text (see StoredPassword).
    QString psw() const { return m_psw; }
    void setPsw(const QString& value) { m_psw = value; }

    // The password in clear, from psw (a clear password of an earlier version is read as is).
    QString password() const;
    // Stores the password as AES text in psw.
    void setPassword(const QString& plain);

    void syncProperties() override {}

private:
    bool m_isOpen = false;
    QString m_address;
    QString m_port;
    QString m_userName;
    QString m_psw;
};
