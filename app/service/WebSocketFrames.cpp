#include "WebSocketFrames.h"

namespace WebSocketFrames {

QByteArray encode(Opcode opcode, const QByteArray& payload, const QByteArray& mask) {
    QByteArray frame;
    const quint64 size = quint64(payload.size());
    frame.reserve(int(14 + size));
    frame.append(char(0x80 | opcode));
    if (size <= 125) {
        frame.append(char(0x80 | size));
    } else if (size <= 0xFFFF) {
        frame.append(char(0x80 | 126));
        frame.append(char(size >> 8));
        frame.append(char(size & 0xFF));
    } else {
        frame.append(char(0x80 | 127));
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.append(char((size >> shift) & 0xFF));
    }
    frame.append(mask.left(4));
    const int start = frame.size();
    frame.append(payload);
    char* out = frame.data() + start;
    for (int i = 0; i < payload.size(); ++i)
        out[i] = char(out[i] ^ mask.at(i % 4));
    return frame;
}

QByteArray closePayload(quint16 code, const QByteArray& reason) {
    QByteArray payload;
    payload.append(char(code >> 8));
    payload.append(char(code & 0xFF));
    payload.append(reason.left(123));
    return payload;
}

bool Reader::fail(quint16 code) {
    m_closeCode = code;
    m_buffer.clear();
    m_message.clear();
    return false;
}

bool Reader::feed(const char* data, qint64 size, QList<Message>* out) {
    if (failed())
        return false;
    m_buffer.append(data, int(size));
    int at = 0;
    for (;;) {
        const int available = m_buffer.size() - at;
        if (available < 2)
            break;
        const quint8 first = quint8(m_buffer.at(at));
        const quint8 second = quint8(m_buffer.at(at + 1));
        const bool fin = first & 0x80;
        const quint8 opcode = first & 0x0F;
        if (first & 0x70)
            return fail(CLOSE_PROTOCOL_ERROR); // no extension was agreed
        if (second & 0x80)
            return fail(CLOSE_PROTOCOL_ERROR); // a server never masks
        quint64 length = second & 0x7F;
        int header = 2;
        if (length == 126) {
            if (available < 4)
                break;
            length = quint64(quint8(m_buffer.at(at + 2))) << 8 | quint8(m_buffer.at(at + 3));
            header = 4;
        } else if (length == 127) {
            if (available < 10)
                break;
            length = 0;
            for (int i = 0; i < 8; ++i)
                length = length << 8 | quint8(m_buffer.at(at + 2 + i));
            header = 10;
            if (length >> 63)
                return fail(CLOSE_PROTOCOL_ERROR);
        }
        const bool control = opcode & 0x08;
        if (control && (!fin || length > 125))
            return fail(CLOSE_PROTOCOL_ERROR);
        if (opcode != Continuation && opcode != Text && opcode != Binary && opcode != Close &&
            opcode != Ping && opcode != Pong)
            return fail(CLOSE_PROTOCOL_ERROR);
        if (!control) {
            if (opcode == Continuation ? !m_inMessage : m_inMessage)
                return fail(CLOSE_PROTOCOL_ERROR);
            if (length > quint64(m_maxMessageBytes) ||
                quint64(m_message.size()) + length > quint64(m_maxMessageBytes))
                return fail(CLOSE_TOO_BIG);
        }
        if (quint64(available - header) < length)
            break; // the rest of the frame comes with a later read
        const QByteArray payload = m_buffer.mid(at + header, int(length));
        at += header + int(length);
        if (control) {
            out->append(Message{Opcode(opcode), payload});
            continue;
        }
        if (opcode != Continuation) {
            m_messageOpcode = Opcode(opcode);
            m_inMessage = true;
        }
        m_message.append(payload);
        if (fin) {
            out->append(Message{m_messageOpcode, m_message});
            m_message.clear();
            m_inMessage = false;
        }
    }
    m_buffer.remove(0, at);
    return true;
}

} // namespace WebSocketFrames
