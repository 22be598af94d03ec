#pragma once

#include <QByteArray>
#include <QList>

#include <curl/curl.h>

// The request headers of one transfer as a libcurl header list, owned and freed by this object.
// Each header is written as name, colon and value with no space after the colon. A header with an
// empty value is written in libcurl's "name;" form: libcurl drops a "name:" line altogether, but
// sends "name;" as the header with an empty value.
class CurlHeaderList {
public:
    CurlHeaderList() = default;
    ~CurlHeaderList();
    CurlHeaderList(const CurlHeaderList&) = delete;
    CurlHeaderList& operator=(const CurlHeaderList&) = delete;

    // Appends one header. Returns false and appends nothing when the name is empty or holds a
    // colon or semicolon, when the name or the value holds CR, LF or NUL (text from outside never
    // adds a header line of its own), or when libcurl has no memory for it or cannot be loaded.
    bool append(const QByteArray& name, const QByteArray& value);

    // The list to hand to the transfer; null while empty. Stays owned by this object.
    curl_slist* list() const { return m_list; }
    // The lines as handed to libcurl, in order.
    QList<QByteArray> lines() const;

private:
    curl_slist* m_list = nullptr;
};
