#include "RandomUtil.h"

#include <QRandomGenerator>
#include <QUuid>

namespace {
const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kAlphabetSize = 62;
} // namespace

QByteArray RandomUtil::getRandomString(int length) {
    if (length <= 0)
        return QByteArray();
    QByteArray text(length, '\0');
    QRandomGenerator* source = QRandomGenerator::system();
    for (int i = 0; i < length; ++i)
        text[i] = kAlphabet[source->bounded(kAlphabetSize)];
    return text;
}

QByteArray RandomUtil::getUUid() {
    return QUuid::createUuid().toByteArray(QUuid::Id128);
}
