#pragma once

#include <QObject>
#include <QString>

// The advertisement printed on receipts.
class TicketAdvertisementInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString state READ state WRITE setState)
    Q_PROPERTY(QString advertisingName READ advertisingName WRITE setAdvertisingName)
    Q_PROPERTY(QString advertisingLink READ advertisingLink WRITE setAdvertisingLink)

public:
    explicit TicketAdvertisementInfo(QObject* parent = nullptr);

    QString state() const { return m_state; }
    void setState(const QString& value) { m_state = value; }
    QString advertisingName() const { return m_advertisingName; }
    void setAdvertisingName(const QString& value) { m_advertisingName = value; }
    QString advertisingLink() const { return m_advertisingLink; }
    void setAdvertisingLink(const QString& value) { m_advertisingLink = value; }

private:
    QString m_state;
    QString m_advertisingName;
    QString m_advertisingLink;
};
