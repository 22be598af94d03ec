#pragma once

#include <QObject>
#include <QString>

// One option of a trade filter.
class FilterInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString key READ key WRITE setKey)
    Q_PROPERTY(QString value READ value WRITE setValue)
    Q_PROPERTY(bool selected READ selected WRITE setSelected)

public:
    explicit FilterInfo(QObject* parent = nullptr);

    QString key() const { return m_key; }
    void setKey(const QString& value) { m_key = value; }
    QString value() const { return m_value; }
    void setValue(const QString& value) { m_value = value; }
    bool selected() const { return m_selected; }
    void setSelected(bool value) { m_selected = value; }

private:
    QString m_key;
    QString m_value;
    bool m_selected = false;
};
