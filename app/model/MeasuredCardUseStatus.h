#pragma once

#include <QObject>
#include <QString>

// One used card of a refund result.
class MeasuredCardUseStatus : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(int originTimes READ originTimes WRITE setOriginTimes)
    Q_PROPERTY(int remainTimes READ remainTimes WRITE setRemainTimes)

public:
    explicit MeasuredCardUseStatus(QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    int originTimes() const { return m_originTimes; }
    void setOriginTimes(int value) { m_originTimes = value; }
    int remainTimes() const { return m_remainTimes; }
    void setRemainTimes(int value) { m_remainTimes = value; }

private:
    QString m_title;
    int m_originTimes = 0;
    int m_remainTimes = 0;
};
