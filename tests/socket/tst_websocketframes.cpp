#include "service/WebSocketFrames.h"

#include <QtTest>

using namespace WebSocketFrames;

namespace {

// One unmasked frame as a server writes it.
QByteArray serverFrame(quint8 firstByte, const QByteArray& payload) {
    QByteArray frame(1, char(firstByte));
    const quint64 size = quint64(payload.size());
    if (size < 126) {
        frame.append(char(size));
    } else if (size < 65536) {
        frame.append(char(126));
        frame.append(char(size >> 8)).append(char(size & 0xFF));
    } else {
        frame.append(char(127));
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.append(char((size >> shift) & 0xFF));
    }
    return frame + payload;
}

using Messages = QList<QPair<int, QByteArray>>;

} // namespace

Q_DECLARE_METATYPE(Messages)

// The client side's frames: what it writes, and how it reads the server's byte stream in pieces
// of any size.
class TestWebSocketFrames : public QObject {
    Q_OBJECT

private slots:
    void readsWhateverTheReadsCut_data() {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<Messages>("expected");
        const QByteArray medium(126, 'm');  // the first length written in two more bytes
        const QByteArray large(70000, 'L'); // written in eight more bytes
        const QByteArray chinese = QStringLiteral("收款成功").toUtf8();
        QTest::newRow("two short texts") << serverFrame(0x81, "heartbeat") + serverFrame(0x81, chinese)
                                         << Messages{{Text, "heartbeat"}, {Text, chinese}};
        QTest::newRow("16-bit and 64-bit lengths") << serverFrame(0x81, medium) + serverFrame(0x81, large)
                                                   << Messages{{Text, medium}, {Text, large}};
        QTest::newRow("empty text") << serverFrame(0x81, QByteArray()) << Messages{{Text, QByteArray()}};
        QTest::newRow("fragments with a ping between")
            << serverFrame(0x01, "ab") + serverFrame(0x89, "p") + serverFrame(0x00, "cd") +
                   serverFrame(0x8A, QByteArray()) + serverFrame(0x80, large)
            << Messages{{Ping, "p"}, {Pong, QByteArray()}, {Text, "abcd" + large}};
        QTest::newRow("close with code") << serverFrame(0x88, closePayload(1000, "bye"))
                                         << Messages{{Close, QByteArray("\x03\xe8"
                                                                        "bye")}};
    }
    // The same stream gives the same messages whether it arrives whole, byte by byte, or in
    // pieces that cut headers and payloads anywhere.
    void readsWhateverTheReadsCut() {
        QFETCH(QByteArray, stream);
        QFETCH(Messages, expected);
        for (int piece : {1, 2, 3, 7, 1000, stream.size()}) {
            Reader reader;
            QList<Reader::Message> out;
            for (int at = 0; at < stream.size(); at += piece)
                QVERIFY(reader.feed(stream.constData() + at, qMin(piece, stream.size() - at), &out));
            Messages got;
            for (const Reader::Message& message : out)
                got.append({message.opcode, message.payload});
            QCOMPARE(got, expected);
        }
    }

    void refusesBrokenStreams_data() {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("closeCode");
        QByteArray masked = serverFrame(0x81, "abcd");
        masked[1] = char(masked[1] | 0x80);
        QTest::newRow("masked by the server") << masked << int(CLOSE_PROTOCOL_ERROR);
        QTest::newRow("reserved bit") << serverFrame(0xC1, "a") << int(CLOSE_PROTOCOL_ERROR);
        QTest::newRow("unknown opcode") << serverFrame(0x83, "a") << int(CLOSE_PROTOCOL_ERROR);
        QTest::newRow("fragmented ping") << serverFrame(0x09, "a") << int(CLOSE_PROTOCOL_ERROR);
        QTest::newRow("ping over 125 bytes")
            << serverFrame(0x89, QByteArray(126, 'p')) << int(CLOSE_PROTOCOL_ERROR);
        QTest::newRow("continuation without a start") << serverFrame(0x80, "a") << int(CLOSE_PROTOCOL_ERROR);
        QTest::newRow("new message inside a fragmented one")
            << serverFrame(0x01, "a") + serverFrame(0x81, "b") << int(CLOSE_PROTOCOL_ERROR);
        QTest::newRow("message over the limit, announced")
            << serverFrame(0x81, QByteArray(2000, 'x')).left(10) << int(CLOSE_TOO_BIG);
        QTest::newRow("message over the limit, in fragments")
            << serverFrame(0x01, QByteArray(600, 'x')) + serverFrame(0x80, QByteArray(600, 'x'))
            << int(CLOSE_TOO_BIG);
    }
    void refusesBrokenStreams() {
        QFETCH(QByteArray, stream);
        QFETCH(int, closeCode);
        Reader reader(1024);
        QList<Reader::Message> out;
        QVERIFY(!reader.feed(stream.constData(), stream.size(), &out));
        QCOMPARE(int(reader.closeCode()), closeCode);
        QVERIFY(out.isEmpty());
        // Nothing more is read after the failure.
        const QByteArray good = serverFrame(0x81, "ok");
        QVERIFY(!reader.feed(good.constData(), good.size(), &out));
        QVERIFY(out.isEmpty());
    }

    void writesMaskedFramesOfEveryLength_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("headerSize");
        for (int size : {0, 125})
            QTest::addRow("%d bytes", size) << size << 2 + 4;
        for (int size : {126, 65535})
            QTest::addRow("%d bytes", size) << size << 4 + 4;
        for (int size : {65536, 300000})
            QTest::addRow("%d bytes", size) << size << 10 + 4;
    }
    void writesMaskedFramesOfEveryLength() {
        QFETCH(int, size);
        QFETCH(int, headerSize);
        QByteArray payload(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            payload[i] = char('a' + i % 26);
        const QByteArray mask("\x12\x34\x56\x78", 4);
        const QByteArray frame = encode(Text, payload, mask);
        QCOMPARE(frame.size(), headerSize + size);
        QCOMPARE(quint8(frame[0]), quint8(0x81));
        QVERIFY(quint8(frame[1]) & 0x80);
        quint64 length = quint8(frame[1]) & 0x7F;
        if (length == 126)
            length = quint64(quint8(frame[2])) << 8 | quint8(frame[3]);
        else if (length == 127) {
            length = 0;
            for (int i = 0; i < 8; ++i)
                length = length << 8 | quint8(frame[2 + i]);
        }
        QCOMPARE(length, quint64(size));
        QCOMPARE(frame.mid(headerSize - 4, 4), mask);
        QByteArray unmasked = frame.mid(headerSize);
        for (int i = 0; i < unmasked.size(); ++i)
            unmasked[i] = char(unmasked[i] ^ mask[i % 4]);
        QCOMPARE(unmasked, payload);
    }
};

QTEST_APPLESS_MAIN(TestWebSocketFrames)
#include "tst_websocketframes.moc"
