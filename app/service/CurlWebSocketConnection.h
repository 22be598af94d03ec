#pragma once

#include "WebSocketConnection.h"
#include "WebSocketFrames.h"

#include <QByteArray>
#include <QList>
#include <QTimer>

#include <memory>

class QSocketNotifier;

// The websocket over libcurl (a libcurl built with websockets, the one the HTTPS requests use):
// libcurl connects, through the proxy, with the same TLS trust as the requests, and performs the
// upgrade (CURLOPT_CONNECT_ONLY 2) on a thread of its own, so the GUI never waits for a
// handshake. Once the upgrade is accepted the connection moves to the owner's thread: the socket
// is switched to non-blocking, a socket notifier reads it through curl_easy_recv, and the frames
// are read and written here (WebSocketFrames): partial frames, fragmented messages, pings
// (answered with pongs) and the closing handshake. libcurl's own frame functions of the 7.8x
// series are not used: curl_ws_recv cannot go on once a frame header is split between two reads
// and waits on a blocking socket after a ping or an empty frame, and curl_ws_send writes a wrong
// length for a payload of exactly 126 bytes and cuts a text over 64 KiB into separate messages.
// Bytes that arrived in the same read as the upgrade's reply would stay with libcurl; the
// service speaks only after the client's login, so none do.
class CurlWebSocketConnection : public WebSocketConnection {
    Q_OBJECT
public:
    // libcurl loads and speaks wss.
    static bool isSupported();

    CurlWebSocketConnection();
    ~CurlWebSocketConnection() override;

    void open(const QUrl& url, const QNetworkProxy& proxy) override;
    void sendTextMessage(const QString& message) override;
    void close() override;
    void abort() override;
    QAbstractSocket::SocketState state() const override { return m_state; }

    // How long a close waits for the server's close frame before ending the link anyway.
    static constexpr int CLOSE_WAIT_MS = 1000;
    // How long libcurl may take to connect and upgrade; the owner usually gives up sooner.
    static constexpr int HANDSHAKE_TIMEOUT_MS = 30000;

    struct Attempt; // one connection attempt, shared with its handshake thread

private:
    // Tells a running handshake to give up; a handle it already finished is released here.
    void cancelAttempt();
    void onHandshakeDone(const std::shared_ptr<Attempt>& attempt);
    void readAvailable();
    void writePending();
    void queueFrame(WebSocketFrames::Opcode opcode, const QByteArray& payload);
    // Ends a connected link: releases libcurl's handle and the notifiers. The state is
    // unconnected afterwards; no signal is sent here.
    void release();
    // A connected link failed: error, then disconnected.
    void linkBroken(QAbstractSocket::SocketError code, const char* why);
    // The closing handshake finished (or its wait ran out): disconnected.
    void closed();

    QAbstractSocket::SocketState m_state = QAbstractSocket::UnconnectedState;
    std::shared_ptr<Attempt> m_attempt;
    void* m_curl = nullptr; // the connected handle, owned here
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    WebSocketFrames::Reader m_reader;
    QList<QByteArray> m_outgoing; // whole frames; the first may be partly written
    int m_firstWritten = 0;
    bool m_closeSent = false;
    // Counts the links released: a signal's receiver may end the link (or start a new one)
    // while a read is still walking through what arrived.
    quint64 m_generation = 0;
    QTimer m_closeTimer;
};
