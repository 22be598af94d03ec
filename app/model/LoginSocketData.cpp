#include "LoginSocketData.h"

LoginSocketData::LoginSocketData(QObject* parent) : QObject(parent) {}
