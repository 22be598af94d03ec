#pragma once

#include <QObject>
#include <QString>

// One custom form field of a trade.
class CustomFormData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString formName READ formName WRITE setFormName)
    Q_PROPERTY(QString value READ value WRITE setValue)

public:
    explicit CustomFormData(QObject* parent = nullptr);

    QString formName() const { return m_formName; }
    void setFormName(const QString& value) { m_formName = value; }
    QString value() const { return m_value; }
    void setValue(const QString& value) { m_value = value; }

private:
    QString m_formName;
    QString m_value;
};
