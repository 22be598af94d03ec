#include "LoginCodeResult.h"

LoginCodeResult::LoginCodeResult(QObject* parent) : QObject(parent) {}
