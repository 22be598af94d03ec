#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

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
    // The same check for an action of the window asker (a dialog or form that stays open while
    // the action waits). The authorisation dialog, if one is needed, stands in front of asker and
    // goes with it: closing or hiding asker closes the dialog, and an answer that comes after
    // asker went (a verification still under way) is false. A null asker is check().
    static bool checkFor(QWidget* asker, const QString& key, std::function<void(bool)> callback);
};
