#pragma once

#include "HttpData.h"

#include <QObject>
#include <QString>

// A parsed service reply: the three members every reply carries, named as in the reply.
class HttpResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(int status READ status WRITE setStatus)
    Q_PROPERTY(QString message READ message WRITE setMessage)
    Q_PROPERTY(QString data READ data WRITE setData)

public:
    HttpResult();

    int status() const { return m_status; }
    void setStatus(int value) { m_status = value; }
    QString message() const { return m_message; }
    void setMessage(const QString& value) { m_message = value; }
    QString data() const { return m_data; }
    void setData(const QString& value) { m_data = value; }

    HttpData toHttpData() const;

private:
    int m_status = 0;
    QString m_message;
    QString m_data;
};
