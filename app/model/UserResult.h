#pragma once

#include "UserInfo.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

// A list of staff accounts.
// Nested values are kept twice: the raw map or list that the property reads, and the live
// children rebuilt from it on every write. Live children are children of this record; a
// rewrite leaves the earlier ones alive (owned by the record) until the record is destroyed.
class UserResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList userList READ userList WRITE setUserList)

public:
    explicit UserResult(QObject* parent = nullptr);

    QVariantList userList() const { return m_userList; }
    void setUserList(const QVariantList& value);
    QList<QPointer<UserInfo>> userListObjects() const { return m_userListObjects; }

private:
    QList<QPointer<UserInfo>> m_userListObjects;
    QVariantList m_userList;
};
