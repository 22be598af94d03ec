#pragma once

// The intervals of the websocket client, in milliseconds. The program uses the defaults; a test
// shortens them once, through set(), before the client exists.
struct SocketTimings {
    // A "heartbeat" text goes out this often while the socket is connected; the fourth tick
    // without a sign of life declares the link dead.
    int heartbeatMs = 60000;
    // Reconnect attempts during the first three retry cycles, and afterwards.
    int reconnectMs = 1000;
    int timedReconnectMs = 3000;
    // A connection attempt still under way after this long is abandoned by the next retry.
    int connectTimeoutMs = 10000;
    // The notice poll over HTTPS while the socket stays down after three retry cycles.
    int pollMs = 30000;
    // How often handled notice ids are swept, and how old an id must be to go.
    int sweepMs = 120000;
    int rememberMs = 240000;

    static const SocketTimings& current();
    static void set(const SocketTimings& timings);
};
