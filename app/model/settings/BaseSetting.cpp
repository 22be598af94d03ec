#include "BaseSetting.h"

BaseSetting::BaseSetting(QObject* parent) : QObject(parent) {}

BaseSetting::~BaseSetting() = default;
