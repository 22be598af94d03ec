#pragma once

#include <QObject>
#include <QString>

// The agent's short name and telephone for the receipt footer.
class PrintJson : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString printShortName READ printShortName WRITE setPrintShortName)
    Q_PROPERTY(QString printPhone READ printPhone WRITE setPrintPhone)

public:
    explicit PrintJson(QObject* parent = nullptr);

    QString printShortName() const { return m_printShortName; }
    void setPrintShortName(const QString& value) { m_printShortName = value; }
    QString printPhone() const { return m_printPhone; }
    void setPrintPhone(const QString& value) { m_printPhone = value; }

private:
    QString m_printShortName;
    QString m_printPhone;
};
