#pragma once

#include <QObject>
#include <QString>

// One time restriction of a coupon.
class LimitUseTime : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString week READ week WRITE setWeek)
    Q_PROPERTY(QString time READ time WRITE setTime)

public:
    explicit LimitUseTime(QObject* parent = nullptr);

    QString week() const { return m_week; }
    void setWeek(const QString& value) { m_week = value; }
    QString time() const { return m_time; }
    void setTime(const QString& value) { m_time = value; }

private:
    QString m_week;
    QString m_time;
};
