#pragma once

#include "BaseSetting.h"
#include "model/ServiceId.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The remembered login, held by the login window: section [SettingLogin].
class SettingLogin : public BaseSetting {
    Q_OBJECT
    Q_PROPERTY(QString account READ account WRITE setAccount)
    Q_PROPERTY(QString psw READ psw WRITE setPsw)
    Q_PROPERTY(QString shopName READ shopName WRITE setShopName)
    Q_PROPERTY(ServiceId shopId READ shopId WRITE setShopId)
    Q_PROPERTY(bool remindPsw READ remindPsw WRITE setRemindPsw)
    Q_PROPERTY(bool autoLogin READ autoLogin WRITE setAutoLogin)
    Q_PROPERTY(QVariantList accountList READ accountList WRITE setAccountList)
    Q_PROPERTY(QVariantMap shopList READ shopList WRITE setShopList)

public:
    // At most this many names stay before the newest account is put in front.
    static constexpr int MaxKeptAccounts = 10;

    // The parent is not taken: settings objects have no Qt parent.
    explicit SettingLogin(QObject* parent = nullptr);

    // The account of the last successful password login.
    QString account() const { return m_account; }
    void setAccount(const QString& value) { m_account = value; }
    // The remembered password as stored: AES text (see StoredPassword).
    QString psw() const { return m_psw; }
    void setPsw(const QString& value) { m_psw = value; }
    QString shopName() const { return m_shopName; }
    void setShopName(const QString& value) { m_shopName = value; }
    qint64 shopId() const { return m_shopId; }
    void setShopId(qint64 value) { m_shopId = value; }
    bool remindPsw() const { return m_remindPsw; }
    void setRemindPsw(bool value) { m_remindPsw = value; }
    bool autoLogin() const { return m_autoLogin; }
    void setAutoLogin(bool value) { m_autoLogin = value; }
    QVariantList accountList() const { return m_accountList; }
    // Stores the list and rebuilds accounts() from its texts.
    void setAccountList(const QVariantList& value);
    // Shop name to shop id of every shop logged in before.
    QVariantMap shopList() const { return m_shopList; }
    void setShopList(const QVariantMap& value) { m_shopList = value; }

    // The remembered account names, most recent first (the live list).
    QStringList accounts() const { return m_accounts; }
    void setAccounts(const QStringList& value) { m_accounts = value; }
    // After a successful login: the account moves to the front; older names beyond
    // MaxKeptAccounts are dropped first.
    void rememberAccount(const QString& account);

    // The password in clear, from psw (a clear password of an earlier version is read as is).
    QString password() const;
    // Stores the password as AES text in psw.
    void setPassword(const QString& plain);

    // accountList = the texts of accounts(), in order.
    void syncProperties() override;

private:
    QString m_account;
    QString m_psw;
    QString m_shopName;
    qint64 m_shopId = 200;
    bool m_remindPsw = false;
    bool m_autoLogin = false;
    QStringList m_accounts;
    QVariantList m_accountList;
    QVariantMap m_shopList;
};
