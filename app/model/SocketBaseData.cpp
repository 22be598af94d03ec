#include "SocketBaseData.h"

#include "DateTimeUtil.h"
#include "EncryptUtil.h"
#include "GlobalConst.h"
#include "RandomUtil.h"

SocketBaseData::SocketBaseData(int action)
    : m_action(action), m_timestamp(DateTimeUtil::getunixtime()),
      m_uuid(QString::fromLatin1(RandomUtil::getUUid())) {}

SocketBaseData::SocketBaseData(int action, const QVariantMap& data) : SocketBaseData(action) {
    setData(data);
}

void SocketBaseData::setData(const QVariantMap& data) {
    m_data = data;
    m_sign = computeSign();
}

QString SocketBaseData::computeSign() const {
    return computeSign(GlobalConst::SIGN_KEY);
}

QString SocketBaseData::computeSign(const QByteArray& signKey) const {
    SocketBaseData unsigned_(m_action);
    unsigned_.m_data = m_data;
    unsigned_.m_errCode = m_errCode;
    unsigned_.m_timestamp = m_timestamp;
    unsigned_.m_uuid = m_uuid;
    QByteArray text = "data=" + unsigned_.toJson() + "&key=" + signKey;
    // The keys are sorted, so the empty sign member is never the last one: its comma follows.
    text.replace(QByteArrayLiteral("\"sign\":\"\","), QByteArray());
    return QString::fromLatin1(EncryptUtil::getMd5Code(text).toUpper());
}

QByteArray SocketBaseData::toJson() const {
    return qobjectToJson(this);
}
