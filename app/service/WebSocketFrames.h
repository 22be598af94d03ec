#pragma once

#include <QByteArray>
#include <QList>

// The frames of a websocket as the client side of a connection writes and reads them: every
// frame the client sends is masked; frames from the server are not. The reader takes the byte
// stream in pieces of any size (a frame header split between two reads included) and hands out
// whole messages: a fragmented message is joined, and control frames (ping, pong, close) that
// arrive between its fragments are handed out on their own.
namespace WebSocketFrames {

enum Opcode : quint8 {
    Continuation = 0x0,
    Text = 0x1,
    Binary = 0x2,
    Close = 0x8,
    Ping = 0x9,
    Pong = 0xA,
};

// Close codes the client sends.
constexpr quint16 CLOSE_NORMAL = 1000;
constexpr quint16 CLOSE_PROTOCOL_ERROR = 1002;
constexpr quint16 CLOSE_TOO_BIG = 1009;

// One whole frame with FIN set, masked with mask (four bytes).
QByteArray encode(Opcode opcode, const QByteArray& payload, const QByteArray& mask);

// The payload of a close frame: the code, then the reason.
QByteArray closePayload(quint16 code, const QByteArray& reason = QByteArray());

class Reader {
public:
    struct Message {
        Opcode opcode = Text; // Text, Binary, Ping, Pong or Close
        QByteArray payload;
    };

    // The largest message taken, fragments joined; a larger one is a failure.
    explicit Reader(qint64 maxMessageBytes = 16 * 1024 * 1024) : m_maxMessageBytes(maxMessageBytes) {}

    // Takes the next bytes of the stream and appends the messages they complete. False once the
    // stream broke the rules (a masked frame, a reserved bit or opcode, a control frame that is
    // fragmented or longer than 125 bytes, a continuation without a start, a message too large);
    // closeCode() then says which, and nothing further is read.
    bool feed(const char* data, qint64 size, QList<Message>* out);

    bool failed() const { return m_closeCode != 0; }
    quint16 closeCode() const { return m_closeCode; }

private:
    bool fail(quint16 code);

    QByteArray m_buffer;  // bytes of the stream not yet made into frames
    QByteArray m_message; // fragments of the message under way
    Opcode m_messageOpcode = Continuation;
    bool m_inMessage = false;
    qint64 m_maxMessageBytes;
    quint16 m_closeCode = 0;
};

} // namespace WebSocketFrames
