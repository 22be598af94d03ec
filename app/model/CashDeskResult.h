#pragma once

#include "CashDesk.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

// The desk codes (payment code points) bound to this terminal.
// Nested values are kept twice: the raw map or list that the property reads, and the live
// children rebuilt from it on every write. Live children are children of this record; a
// rewrite leaves the earlier ones alive (owned by the record) until the record is destroyed.
class CashDeskResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList codeList READ codeList WRITE setCodeList)

public:
    explicit CashDeskResult(QObject* parent = nullptr);

    QVariantList codeList() const { return m_codeList; }
    void setCodeList(const QVariantList& value);
    QList<QPointer<CashDesk>> codeListObjects() const { return m_codeListObjects; }

private:
    QList<QPointer<CashDesk>> m_codeListObjects;
    QVariantList m_codeList;
};
