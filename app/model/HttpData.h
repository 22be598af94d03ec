#pragma once

#include <QMetaType>
#include <QString>

#include <functional>

// The outcome class of every service request; the first argument of every service callback.
enum RESPONSE_STATUS {
    RESPONSE_SUCCESS = 0,       // the service answered with status 1, -4 or -6
    RESPONSE_FAIL = 1,          // the service refused (status 0), or the request could not be completed
    RESPONSE_NETWORK_ERROR = 2, // the transfer failed: no connection, time-out, TLS failure
    RESPONSE_SERVER_ERROR = 3,  // the reply is empty, an HTML page or not valid JSON
};

// What a service callback receives besides the outcome class.
struct HttpData {
    int status = 0;  // the service's own status; 0 when the reply was unreadable
    QString message; // the service's message, or the text shown to the cashier for a failure
    QString data;    // the reply's data member as JSON text; empty when absent
};

// Always called on the GUI thread, exactly once per request.
using HttpCallback = std::function<void(RESPONSE_STATUS, HttpData)>;

Q_DECLARE_METATYPE(HttpData)
