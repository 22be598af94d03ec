#pragma once

#include <QObject>
#include <QString>

// The points ticket of a trade.
class PointTicketData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ticketUrl READ ticketUrl WRITE setTicketUrl)
    Q_PROPERTY(int isPrint READ isPrint WRITE setIsPrint)

public:
    explicit PointTicketData(QObject* parent = nullptr);

    QString ticketUrl() const { return m_ticketUrl; }
    void setTicketUrl(const QString& value) { m_ticketUrl = value; }
    int isPrint() const { return m_isPrint; }
    void setIsPrint(int value) { m_isPrint = value; }

private:
    QString m_ticketUrl;
    int m_isPrint = 0;
};
