#pragma once

#include <QObject>
#include <QString>

// One permission definition.
class PermissionData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString key READ key WRITE setKey)
    Q_PROPERTY(QString type READ type WRITE setType)
    Q_PROPERTY(QString tips READ tips WRITE setTips)

public:
    explicit PermissionData(QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    QString key() const { return m_key; }
    void setKey(const QString& value) { m_key = value; }
    QString type() const { return m_type; }
    void setType(const QString& value) { m_type = value; }
    QString tips() const { return m_tips; }
    void setTips(const QString& value) { m_tips = value; }

private:
    QString m_title;
    QString m_key;
    QString m_type;
    QString m_tips;
};
