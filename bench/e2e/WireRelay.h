#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// A TCP relay on a free loopback port to a target port, on a thread of its own, that notes the
// moment every chunk of bytes passes in either direction. Between the client and the sandbox it
// shows when a request is on the wire and when the reply left the service: TLS stays end to end
// (the certificate names localhost, whatever the port).
class WireRelay {
public:
    using Clock = std::chrono::steady_clock;
    struct Chunk {
        Clock::time_point at;
        bool toServer = false;
        std::size_t bytes = 0;
    };

    explicit WireRelay(std::uint16_t targetPort);
    ~WireRelay();
    WireRelay(const WireRelay&) = delete;
    WireRelay& operator=(const WireRelay&) = delete;

    // 0 when the relay could not listen.
    std::uint16_t port() const { return m_port; }

    // The number of chunks so far, and the first chunk from index on that went the given way
    // (false when none has yet).
    std::size_t count() const;
    bool firstFrom(std::size_t index, bool toServer, Chunk* chunk) const;

private:
    void run();

    std::uint16_t m_target;
    std::uint16_t m_port = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<Chunk> m_chunks;
    std::thread m_thread;
};
