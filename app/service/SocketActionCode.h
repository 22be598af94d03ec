#pragma once

// The action of a websocket envelope: what a message is about.
enum SocketActionCode {
    ACTION_HEARTBEAT = 1,        // the service's liveness answer
    ACTION_LOGIN = 1000,         // login on the socket with the access token
    ACTION_COUPON_STATIC = 1006, // member discount calculation
    ACTION_MICROPAY = 1007,      // payment with the customer's payment code
    ACTION_REQUEST_ACK = 1008,   // the service has taken the latest request
    ACTION_BROADCAST = 2000,     // pushed payment notices, and the client's acknowledgement
    ACTION_KICKED = 2002,        // the account was logged in on another device
};
