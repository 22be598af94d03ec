#pragma once

#include "ServiceId.h"

#include <QObject>
#include <QString>

// One staff account.
class UserInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString username READ username WRITE setUsername)
    Q_PROPERTY(QString password READ password WRITE setPassword)
    Q_PROPERTY(QString realname READ realname WRITE setRealname)
    Q_PROPERTY(QString cellphone READ cellphone WRITE setCellphone)
    Q_PROPERTY(QString number READ number WRITE setNumber)
    Q_PROPERTY(QString terminalPermission READ terminalPermission WRITE setTerminalPermission)
    Q_PROPERTY(QString wechatId READ wechatId WRITE setWechatId)
    Q_PROPERTY(int type READ type WRITE setType)
    Q_PROPERTY(ServiceId userId READ userId WRITE setUserId)

public:
    explicit UserInfo(QObject* parent = nullptr);

    QString username() const { return m_username; }
    void setUsername(const QString& value) { m_username = value; }
    QString password() const { return m_password; }
    void setPassword(const QString& value) { m_password = value; }
    QString realname() const { return m_realname; }
    void setRealname(const QString& value) { m_realname = value; }
    QString cellphone() const { return m_cellphone; }
    void setCellphone(const QString& value) { m_cellphone = value; }
    QString number() const { return m_number; }
    void setNumber(const QString& value) { m_number = value; }
    QString terminalPermission() const { return m_terminalPermission; }
    void setTerminalPermission(const QString& value) { m_terminalPermission = value; }
    QString wechatId() const { return m_wechatId; }
    void setWechatId(const QString& value) { m_wechatId = value; }
    int type() const { return m_type; }
    void setType(int value) { m_type = value; }
    qint64 userId() const { return m_userId; }
    void setUserId(qint64 value) { m_userId = value; }

private:
    QString m_username;
    QString m_password;
    QString m_realname;
    QString m_cellphone;
    QString m_number;
    QString m_terminalPermission;
    QString m_wechatId;
    int m_type = 0;
    qint64 m_userId = 0;
};
