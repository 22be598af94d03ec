#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Decides whether the logged-in staff member may do what a permission key guards: granted at
// once when the key is among the member's own keys, refused with the service's explanation, or
// put to another staff member in PermissionDialog. Keeps nothing between calls; GUI thread.
class PermissionManage : public QObject {
    Q_OBJECT
public:
    PermissionManage() = delete;

    // The key of a stored-value top-up gift: never put to another staff member.
    static const QString RECHARGE_GIVE_KEY;

    // Answers through callback exactly once (an empty callback is never called): before returning
    // when granted or refused at once, later from the authorisation dialog otherwise. True only
    // when granted at once.
    static bool check(const QString& key, std::function<void(bool)> callback);
};
