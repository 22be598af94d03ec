#include "WireRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <map>

namespace {

int connectTo(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

bool writeAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

WireRelay::WireRelay(std::uint16_t targetPort) : m_target(targetPort) {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0 || ::pipe(m_wake) != 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this]() { run(); });
}

WireRelay::~WireRelay() {
    m_stop = true;
    if (m_wake[1] >= 0) {
        const char wake = 1;
        (void)!::write(m_wake[1], &wake, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : {m_listener, m_wake[0], m_wake[1]})
        if (fd >= 0)
            ::close(fd);
}

std::size_t WireRelay::count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_chunks.size();
}

bool WireRelay::firstFrom(std::size_t index, bool toServer, Chunk* chunk) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::size_t i = index; i < m_chunks.size(); ++i)
        if (m_chunks[i].toServer == toServer) {
            *chunk = m_chunks[i];
            return true;
        }
    return false;
}

void WireRelay::run() {
    std::map<int, int> peers;       // each side's descriptor to the other's
    std::map<int, bool> fromClient; // whether a descriptor is a client's side
    char buffer[65536];
    while (!m_stop) {
        std::vector<pollfd> fds{{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        for (const auto& peer : peers)
            fds.push_back({peer.first, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;
        const auto now = Clock::now();
        if (fds[1].revents)
            break;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            const int server = client >= 0 ? connectTo(m_target) : -1;
            if (client >= 0 && server < 0)
                ::close(client);
            if (server >= 0) {
                const int on = 1;
                ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                peers[client] = server;
                peers[server] = client;
                fromClient[client] = true;
                fromClient[server] = false;
            }
        }
        for (std::size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents || !peers.count(fds[i].fd))
                continue;
            const int fd = fds[i].fd;
            const int other = peers[fd];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_chunks.push_back({now, fromClient[fd], static_cast<std::size_t>(n)});
                }
                if (writeAll(other, buffer, n))
                    continue;
            }
            // One side ended: both go.
            ::close(fd);
            ::close(other);
            peers.erase(fd);
            peers.erase(other);
            fromClient.erase(fd);
            fromClient.erase(other);
        }
    }
    for (const auto& peer : peers)
        ::close(peer.first);
}
