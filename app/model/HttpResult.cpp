#include "HttpResult.h"

HttpResult::HttpResult() : QObject(nullptr) {}

HttpData HttpResult::toHttpData() const {
    HttpData result;
    result.status = m_status;
    result.message = m_message;
    result.data = m_data;
    return result;
}
