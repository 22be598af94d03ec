#include "UserResult.h"

#include "NestedRecords.h"

UserResult::UserResult(QObject* parent) : QObject(parent) {}

void UserResult::setUserList(const QVariantList& value) {
    m_userList = value;
    NestedRecords::rebuildChildren(this, m_userListObjects, m_userList);
}
