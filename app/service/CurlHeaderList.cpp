#include "CurlHeaderList.h"

#include "CurlLibrary.h"

namespace {

bool hasLineBreakOrNul(const QByteArray& text) {
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

} // namespace

CurlHeaderList::~CurlHeaderList() {
    if (m_list) // a list exists only once libcurl is loaded
        CurlLibrary::api()->slist_free_all(m_list);
}

bool CurlHeaderList::append(const QByteArray& name, const QByteArray& value) {
    if (name.isEmpty() || name.contains(':') || name.contains(';') || hasLineBreakOrNul(name) ||
        hasLineBreakOrNul(value))
        return false;
    const CurlApi* api = CurlLibrary::api();
    if (!api)
        return false;
    const QByteArray line = value.isEmpty() ? name + ';' : name + ':' + value;
    curl_slist* appended = api->slist_append(m_list, line.constData());
    if (!appended)
        return false;
    m_list = appended;
    return true;
}

QList<QByteArray> CurlHeaderList::lines() const {
    QList<QByteArray> result;
    for (const curl_slist* item = m_list; item; item = item->next)
        result.append(QByteArray(item->data));
    return result;
}
