#pragma once

#include "CashDesk.h"
#include "NestedRecords.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

// The desk codes (payment code points) bound to this terminal.
// Nested objects and arrays are kept as written (a reply's own JSON, or the variants a caller
// wrote), with live children made from them on every write (NestedRecords). Live children are
// children of this record; a rewrite leaves the earlier ones alive (owned by the record) until
// the record is destroyed.
class CashDeskResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList codeList READ codeList WRITE setCodeList)

public:
    explicit CashDeskResult(QObject* parent = nullptr);

    QVariantList codeList() const { return m_codeList.list(); }
    void setCodeList(const QVariantList& value);
    Q_INVOKABLE void bindCodeList(const QJsonValue& value);
    QList<QPointer<CashDesk>> codeListObjects() const { return m_codeList.objects(); }

private:
    NestedRecords::ChildList<CashDesk> m_codeList;
};
