#pragma once

// The intervals of the websocket client, in milliseconds. The program uses the defaults; tests
// shorten them through set(): sweepMs before the client exists, the others are read at each use.
struct SocketTimings {
    // A "heartbeat" text goes out this often while the socket is connected; the fourth tick
    // without a sign of life declares the link dead.
    int heartbeatMs = 60000;
    // Reconnect attempts during the first three retry cycles, and afterwards.
    int reconnectMs = 1000;
    int timedReconnectMs = 3000;
    // A connection attempt (handshake included) still under way after this long is abandoned
    // and counts as a failed attempt.
    int connectTimeoutMs = 10000;
    // The notice poll over HTTPS while the socket is not logged in.
    int pollMs = 30000;
    // How often handled notice ids are swept, and how old an id must be to go.
    int sweepMs = 120000;
    int rememberMs = 240000;

    static const SocketTimings& current();
    static void set(const SocketTimings& timings);
};
