#pragma once

#include <QByteArray>
#include <QList>

// The frames of a websocket as the client side of a connection writes and reads them: every
// frame the client sends is masked; frames from the server are not. The reader takes the byte
// stream in pieces of any size (a frame header split between two reads included) and hands out
// whole messages one at a time: a fragmented message is joined, and control frames (ping, pong,
// close) that arrive between its fragments are handed out on their own.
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
constexpr quint16 CLOSE_INVALID_DATA = 1007; // a text that is not UTF-8
constexpr quint16 CLOSE_TOO_BIG = 1009;

// One whole frame with FIN set, masked with mask (four bytes).
QByteArray encode(Opcode opcode, const QByteArray& payload, const QByteArray& mask);

// The payload of a close frame: the code, then the reason.
QByteArray closePayload(quint16 code, const QByteArray& reason = QByteArray());

// The code to answer a close frame of the server with: its own code when the payload is a valid
// close (1000 for one without a code); CLOSE_PROTOCOL_ERROR for a payload of one byte or a code
// that must not be sent (below 1000, 1004 to 1006, 1012 to 2999, 1015, 5000 and above);
// CLOSE_INVALID_DATA for a reason that is not UTF-8.
quint16 closeAnswer(const QByteArray& payload);

// Checks that a byte stream, given in pieces cut anywhere, is UTF-8: no overlong forms, no
// surrogates, nothing above U+10FFFF. U+0000 is a character like any other.
class Utf8Check {
public:
    // False once the bytes so far cannot begin valid UTF-8.
    bool feed(const char* data, qint64 size);
    // The bytes so far are whole characters.
    bool complete() const { return !m_failed && m_needed == 0; }
    void reset() { *this = Utf8Check(); }

private:
    int m_needed = 0;    // continuation bytes still to come
    quint8 m_low = 0x80; // the range the next continuation byte must be in
    quint8 m_high = 0xBF;
    bool m_failed = false;
};

class Reader {
public:
    struct Message {
        Opcode opcode = Text; // Text, Binary, Ping, Pong or Close
        QByteArray payload;
    };

    // The largest message taken, fragments joined; a larger one is a failure.
    explicit Reader(qint64 maxMessageBytes = 16 * 1024 * 1024) : m_maxMessageBytes(maxMessageBytes) {}

    // Takes the next bytes of the stream; nothing is read from them yet.
    void append(const char* data, qint64 size);
    // Reads the next message out of the bytes taken; false when they hold no whole message yet,
    // or once the stream broke the rules (a masked frame, a reserved bit or opcode, a control
    // frame that is fragmented or longer than 125 bytes, a continuation without a start, a message
    // too large, a text that is not UTF-8): failed() then says so, closeCode() says which, and
    // nothing further is read.
    bool next(Message* out);
    // Bytes taken and not yet read.
    qint64 pending() const { return m_buffer.size() - m_at; }

    // append() and next() until no whole message is left, the messages appended to out; false
    // once the stream broke the rules.
    bool feed(const char* data, qint64 size, QList<Message>* out);

    bool failed() const { return m_closeCode != 0; }
    quint16 closeCode() const { return m_closeCode; }

private:
    bool fail(quint16 code);

    QByteArray m_buffer; // bytes of the stream not yet made into frames, from m_at on
    int m_at = 0;
    QByteArray m_message; // fragments of the message under way
    Opcode m_messageOpcode = Continuation;
    bool m_inMessage = false;
    Utf8Check m_utf8; // of the text under way
    qint64 m_maxMessageBytes;
    quint16 m_closeCode = 0;
};

} // namespace WebSocketFrames
