#pragma once

#include <QObject>
#include <QString>

// The invoice print data of a trade.
class InvoicePrintData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString shopName READ shopName WRITE setShopName)
    Q_PROPERTY(QString qrcodeUrl READ qrcodeUrl WRITE setQrcodeUrl)
    Q_PROPERTY(QString expiresTime READ expiresTime WRITE setExpiresTime)
    Q_PROPERTY(QString productName READ productName WRITE setProductName)
    Q_PROPERTY(QString fee READ fee WRITE setFee)
    Q_PROPERTY(QString receiptTitle READ receiptTitle WRITE setReceiptTitle)
    Q_PROPERTY(QString receiptMiddleText READ receiptMiddleText WRITE setReceiptMiddleText)
    Q_PROPERTY(QString receiptFooterText READ receiptFooterText WRITE setReceiptFooterText)
    Q_PROPERTY(QString telephone READ telephone WRITE setTelephone)
    Q_PROPERTY(QString workTime READ workTime WRITE setWorkTime)

public:
    explicit InvoicePrintData(QObject* parent = nullptr);

    QString shopName() const { return m_shopName; }
    void setShopName(const QString& value) { m_shopName = value; }
    QString qrcodeUrl() const { return m_qrcodeUrl; }
    void setQrcodeUrl(const QString& value) { m_qrcodeUrl = value; }
    QString expiresTime() const { return m_expiresTime; }
    void setExpiresTime(const QString& value) { m_expiresTime = value; }
    QString productName() const { return m_productName; }
    void setProductName(const QString& value) { m_productName = value; }
    QString fee() const { return m_fee; }
    void setFee(const QString& value) { m_fee = value; }
    QString receiptTitle() const { return m_receiptTitle; }
    void setReceiptTitle(const QString& value) { m_receiptTitle = value; }
    QString receiptMiddleText() const { return m_receiptMiddleText; }
    void setReceiptMiddleText(const QString& value) { m_receiptMiddleText = value; }
    QString receiptFooterText() const { return m_receiptFooterText; }
    void setReceiptFooterText(const QString& value) { m_receiptFooterText = value; }
    QString telephone() const { return m_telephone; }
    void setTelephone(const QString& value) { m_telephone = value; }
    QString workTime() const { return m_workTime; }
    void setWorkTime(const QString& value) { m_workTime = value; }

private:
    QString m_shopName;
    QString m_qrcodeUrl;
    QString m_expiresTime;
    QString m_productName;
    QString m_fee;
    QString m_receiptTitle;
    QString m_receiptMiddleText;
    QString m_receiptFooterText;
    QString m_telephone;
    QString m_workTime;
};
