#pragma once

#include "ServiceId.h"

#include <QObject>
#include <QString>

// One desk code.
class CashDesk : public QObject {
    Q_OBJECT
    Q_PROPERTY(ServiceId codeId READ codeId WRITE setCodeId)
    Q_PROPERTY(QString codeName READ codeName WRITE setCodeName)
    Q_PROPERTY(bool isSelected READ isSelected WRITE setIsSelected)

public:
    explicit CashDesk(QObject* parent = nullptr);

    qint64 codeId() const { return m_codeId; }
    void setCodeId(qint64 value) { m_codeId = value; }
    QString codeName() const { return m_codeName; }
    void setCodeName(const QString& value) { m_codeName = value; }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool value) { m_isSelected = value; }

private:
    qint64 m_codeId = 0;
    QString m_codeName;
    bool m_isSelected = false;
};
