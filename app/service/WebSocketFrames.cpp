#include "WebSocketFrames.h"

#include <cstring>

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

quint16 closeAnswer(const QByteArray& payload) {
    if (payload.isEmpty())
        return CLOSE_NORMAL;
    if (payload.size() == 1)
        return CLOSE_PROTOCOL_ERROR;
    const quint16 code = quint16(quint8(payload.at(0)) << 8 | quint8(payload.at(1)));
    // 1004 is reserved, 1005, 1006 and 1015 only stand for what was not on the wire, and codes
    // from 1012 to 2999 belong to no one yet.
    const bool valid = code >= 1000 && code < 5000 && code != 1004 && code != 1005 && code != 1006 &&
                       code != 1015 && (code < 1012 || code >= 3000);
    if (!valid)
        return CLOSE_PROTOCOL_ERROR;
    Utf8Check reason;
    if (!reason.feed(payload.constData() + 2, payload.size() - 2) || !reason.complete())
        return CLOSE_INVALID_DATA;
    return code;
}

bool Utf8Check::feed(const char* data, qint64 size) {
    if (m_failed)
        return false;
    for (qint64 i = 0; i < size; ++i) {
        if (m_needed == 0) {
            // Plain ASCII eight bytes at a time.
            quint64 word;
            while (i + 8 <= size && (std::memcpy(&word, data + i, 8), (word & 0x8080808080808080ULL) == 0))
                i += 8;
            if (i == size)
                break;
        }
        const quint8 byte = quint8(data[i]);
        if (m_needed > 0) {
            if (byte < m_low || byte > m_high)
                return !(m_failed = true);
            m_low = 0x80;
            m_high = 0xBF;
            --m_needed;
            continue;
        }
        if (byte < 0x80)
            continue;
        if (byte >= 0xC2 && byte <= 0xDF) {
            m_needed = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            m_needed = 2;
            if (byte == 0xE0)
                m_low = 0xA0; // else overlong
            else if (byte == 0xED)
                m_high = 0x9F; // else a surrogate
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            m_needed = 3;
            if (byte == 0xF0)
                m_low = 0x90; // else overlong
            else if (byte == 0xF4)
                m_high = 0x8F; // else above U+10FFFF
        } else {
            return !(m_failed = true); // a continuation byte, an overlong lead, or beyond F4
        }
    }
    return true;
}

bool Reader::fail(quint16 code) {
    m_closeCode = code;
    m_buffer.clear();
    m_at = 0;
    m_message.clear();
    return false;
}

void Reader::append(const char* data, qint64 size) {
    if (failed() || size <= 0)
        return;
    if (m_at > 0) {
        m_buffer.remove(0, m_at);
        m_at = 0;
    }
    m_buffer.append(data, int(size));
}

bool Reader::next(Message* out) {
    while (!failed()) {
        const int at = m_at;
        const int available = m_buffer.size() - at;
        if (available < 2)
            return false;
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
                return false;
            length = quint64(quint8(m_buffer.at(at + 2))) << 8 | quint8(m_buffer.at(at + 3));
            header = 4;
        } else if (length == 127) {
            if (available < 10)
                return false;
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
            return false; // the rest of the frame comes with a later read
        const char* payload = m_buffer.constData() + at + header;
        m_at = at + header + int(length);
        if (control) {
            out->opcode = Opcode(opcode);
            out->payload = QByteArray(payload, int(length));
            return true;
        }
        if (opcode != Continuation) {
            m_messageOpcode = Opcode(opcode);
            m_inMessage = true;
            m_utf8.reset();
        }
        // A text that cannot become UTF-8 fails at the first fragment that shows it.
        if (m_messageOpcode == Text && !m_utf8.feed(payload, qint64(length)))
            return fail(CLOSE_INVALID_DATA);
        m_message.append(payload, int(length));
        if (fin) {
            if (m_messageOpcode == Text && !m_utf8.complete())
                return fail(CLOSE_INVALID_DATA);
            out->opcode = m_messageOpcode;
            out->payload = m_message;
            m_message.clear();
            m_inMessage = false;
            return true;
        }
    }
    return false;
}

bool Reader::feed(const char* data, qint64 size, QList<Message>* out) {
    append(data, size);
    Message message;
    while (next(&message))
        out->append(message);
    return !failed();
}

} // namespace WebSocketFrames
