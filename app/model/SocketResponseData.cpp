#include "SocketResponseData.h"

SocketResponseData::SocketResponseData(QObject* parent) : QObject(parent) {}

int SocketResponseData::dataErrCode() const {
    return m_data.value(QStringLiteral("errCode")).toInt();
}

QString SocketResponseData::dataErrMsg() const {
    return m_data.value(QStringLiteral("errMsg")).toString();
}
