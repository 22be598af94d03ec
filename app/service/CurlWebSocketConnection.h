#pragma once

#include "WebSocketConnection.h"
#include "WebSocketFrames.h"
#include "WebSocketUpgrade.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QTimer>

#include <memory>

class QSocketNotifier;

// The websocket over libcurl (the one the HTTPS requests use). libcurl makes the connection
// alone: through the proxy (a CONNECT tunnel for an HTTP proxy), with the same TLS trust as the
// requests, on a thread of its own (CURLOPT_CONNECT_ONLY 1), so the GUI never waits for it. The
// connection then moves to the owner's thread: the socket is switched to non-blocking, socket
// notifiers drive curl_easy_recv and curl_easy_send, and everything above the bytes is done here:
// the upgrade request and its reply (WebSocketUpgrade; the bytes after the reply in the same read
// are the first of the websocket), and the frames (WebSocketFrames): partial frames, fragmented
// messages, pings, the closing handshake, and text that must be UTF-8. libcurl's own websocket
// support plays no part, so no byte that arrived can stay inside libcurl.
//
// A peer cannot hold the GUI thread or the memory: one wake-up reads and hands on at most
// TURN_MS worth of messages (the rest follows RESUME_MS later, after the event loop's turn); of
// the pings read in one wake-up only the latest is answered; nothing is written while the socket
// is full; and once more than MAX_QUEUED_BYTES wait to be written the link is reported broken.
class CurlWebSocketConnection : public WebSocketConnection {
    Q_OBJECT
public:
    // libcurl loads and speaks https.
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
    // How long connecting and the upgrade may take; the owner usually gives up sooner.
    static constexpr int HANDSHAKE_TIMEOUT_MS = 30000;
    // The longest a wake-up hands on messages before the event loop gets its turn, and when the
    // rest follows.
    static constexpr int TURN_MS = 20;
    static constexpr int RESUME_MS = 1;

    struct Attempt; // one connection attempt, shared with its connecting thread

private:
    // Tells a running connect to give up; a handle it already finished is released here.
    void cancelAttempt();
    void onConnectDone(const std::shared_ptr<Attempt>& attempt);
    // Reads and hands on what arrived, within one turn's budget.
    void pump();
    void resumeNextTurn();
    // Acts on one message; may emit.
    void handle(const WebSocketFrames::Reader::Message& message);
    void onWritable();
    void writePending();
    void queueFrame(WebSocketFrames::Opcode opcode, const QByteArray& payload);
    void queueBytes(const QByteArray& bytes);
    // Stops all traffic now and reports the failure from the event loop, not from inside the
    // caller's call.
    void failSoon(QAbstractSocket::SocketError code, const QString& why);
    // Ends the connection: releases libcurl's handle and the notifiers. The state is
    // unconnected afterwards; no signal is sent here.
    void release();
    // The attempt failed before the link was up: error.
    void attemptFailed(QAbstractSocket::SocketError code, const QString& why);
    // A connected link failed: error, then disconnected.
    void linkBroken(QAbstractSocket::SocketError code, const QString& why);
    // The stream broke the websocket's rules: the close frame saying why, then linkBroken.
    void failFraming(quint16 closeCode);
    // The closing handshake finished (or its wait ran out): disconnected.
    void closed();

    QAbstractSocket::SocketState m_state = QAbstractSocket::UnconnectedState;
    std::shared_ptr<Attempt> m_attempt;
    QUrl m_url;
    QElapsedTimer m_sinceOpen;
    void* m_curl = nullptr; // the connected handle, owned here
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    // While the upgrade's reply is awaited.
    std::unique_ptr<WebSocketUpgrade::ReplyReader> m_upgrade;
    QTimer m_upgradeTimer;
    WebSocketFrames::Reader m_reader;
    QByteArray m_chunk;           // what one read takes
    QList<QByteArray> m_outgoing; // whole frames (and the upgrade request) waiting
    QByteArray m_current;         // the frame being written, of which m_currentWritten went out
    int m_currentWritten = 0;
    qint64 m_queuedBytes = 0; // not yet written, m_current's rest included
    QByteArray m_pongPayload; // of the latest ping not yet answered
    bool m_pongDue = false;
    bool m_socketFull = false; // a write found no room: the next waits for the write notifier
    bool m_failing = false;    // a failure is being reported; no traffic until then
    bool m_closeSent = false;
    // Counts the connections released: a signal's receiver may end the link (or start a new
    // one, or delete this object) while a wake-up is still handing on what arrived.
    quint64 m_generation = 0;
    QTimer m_closeTimer;
    QTimer m_resumeTimer; // the rest of what arrived, after the event loop's turn
};
