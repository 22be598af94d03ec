#pragma once

#include <QObject>
#include <QString>

// The QR login code.
class LoginCodeResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(int expireIn READ expireIn WRITE setExpireIn)
    Q_PROPERTY(int mobileLoginAuth READ mobileLoginAuth WRITE setMobileLoginAuth)
    Q_PROPERTY(QString codeNum READ codeNum WRITE setCodeNum)
    Q_PROPERTY(QString url READ url WRITE setUrl)

public:
    explicit LoginCodeResult(QObject* parent = nullptr);

    int expireIn() const { return m_expireIn; }
    void setExpireIn(int value) { m_expireIn = value; }
    int mobileLoginAuth() const { return m_mobileLoginAuth; }
    void setMobileLoginAuth(int value) { m_mobileLoginAuth = value; }
    QString codeNum() const { return m_codeNum; }
    void setCodeNum(const QString& value) { m_codeNum = value; }
    QString url() const { return m_url; }
    void setUrl(const QString& value) { m_url = value; }

private:
    int m_expireIn = 0;
    int m_mobileLoginAuth = 0;
    QString m_codeNum;
    QString m_url;
};
