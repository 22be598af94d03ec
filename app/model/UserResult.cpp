#include "UserResult.h"

#include "NestedRecords.h"

UserResult::UserResult(QObject* parent) : QObject(parent) {}

void UserResult::setUserList(const QVariantList& value) {
    m_userList.set(this, value);
}

void UserResult::bindUserList(const QJsonValue& value) {
    m_userList.bind(this, value);
}
