#pragma once

#include "NestedRecords.h"
#include "UserInfo.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

// A list of staff accounts.
// Nested objects and arrays are kept as written (a reply's own JSON, or the variants a caller
// wrote), with live children made from them on every write (NestedRecords). Live children are
// children of this record; a rewrite leaves the earlier ones alive (owned by the record) until
// the record is destroyed.
class UserResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList userList READ userList WRITE setUserList)

public:
    explicit UserResult(QObject* parent = nullptr);

    QVariantList userList() const { return m_userList.list(); }
    void setUserList(const QVariantList& value);
    Q_INVOKABLE void bindUserList(const QJsonValue& value);
    QList<QPointer<UserInfo>> userListObjects() const { return m_userList.objects(); }

private:
    NestedRecords::ChildList<UserInfo> m_userList;
};
