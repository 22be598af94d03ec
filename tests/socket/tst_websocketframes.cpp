#include "service/WebSocketFrames.h"
#include "service/WebSocketUpgrade.h"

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
        QTest::newRow("text not UTF-8") << serverFrame(0x81, "ab\xff") << int(CLOSE_INVALID_DATA);
        QTest::newRow("text not UTF-8 in a later fragment")
            << serverFrame(0x01, "ab") + serverFrame(0x80, "\xed\xa0\x80") << int(CLOSE_INVALID_DATA);
        QTest::newRow("text ending inside a character")
            << serverFrame(0x81, "\xe6\x94") << int(CLOSE_INVALID_DATA);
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

    void checksUtf8InAnyPieces_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("whole"); // valid and not cut inside a character
        QTest::newRow("ASCII and U+0000") << QByteArray("a\0b", 3) << true << true;
        QTest::newRow("two to four bytes")
            << QByteArray("\xce\xba\xe6\x94\xb6\xf0\x9f\x98\x80") << true << true;
        QTest::newRow("highest character") << QByteArray("\xf4\x8f\xbf\xbf") << true << true;
        QTest::newRow("cut inside a character") << QByteArray("a\xf0\x9f\x98") << true << false;
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false << false;
        QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false << false;
        QTest::newRow("lead byte F5") << QByteArray("\xf5\x80\x80\x80") << false << false;
        QTest::newRow("overlong two bytes") << QByteArray("\xc0\xaf") << false << false;
        QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << false << false;
        QTest::newRow("overlong four bytes") << QByteArray("\xf0\x80\x80\xaf") << false << false;
        QTest::newRow("lone continuation") << QByteArray("a\x80") << false << false;
        QTest::newRow("lead without continuation") << QByteArray("\xe6"
                                                                 "a")
                                                   << false << false;
    }
    // The verdict is the same whether the bytes come whole or one by one.
    void checksUtf8InAnyPieces() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(bool, whole);
        Utf8Check all;
        QCOMPARE(all.feed(bytes.constData(), bytes.size()), valid);
        QCOMPARE(all.complete(), whole);
        Utf8Check pieces;
        bool fine = true;
        for (char byte : bytes)
            fine = pieces.feed(&byte, 1) && fine;
        QCOMPARE(fine, valid);
        QCOMPARE(pieces.complete(), whole);
    }

    void answersCloseFrames_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("answer");
        QTest::newRow("no code") << QByteArray() << 1000;
        QTest::newRow("one byte") << QByteArray("\x03") << int(CLOSE_PROTOCOL_ERROR);
        QTest::newRow("1000 with a reason") << closePayload(1000, "bye") << 1000;
        QTest::newRow("1011") << closePayload(1011) << 1011;
        QTest::newRow("3000") << closePayload(3000) << 3000;
        QTest::newRow("4999") << closePayload(4999) << 4999;
        for (int code : {0, 999, 1004, 1005, 1006, 1012, 1015, 2999, 5000})
            QTest::addRow("%d", code) << closePayload(quint16(code)) << int(CLOSE_PROTOCOL_ERROR);
        QTest::newRow("reason not UTF-8") << closePayload(1000, "\xed\xa0\x80") << int(CLOSE_INVALID_DATA);
    }
    void answersCloseFrames() {
        QFETCH(QByteArray, payload);
        QFETCH(int, answer);
        QCOMPARE(int(closeAnswer(payload)), answer);
    }

    // The upgrade asks for the path and query on the host (with a port other than the scheme's)
    // and nothing else.
    void writesTheUpgradeRequest() {
        const QByteArray request =
            WebSocketUpgrade::request(QUrl(QStringLiteral("wss://localhost:10089/push?shop=200")), "a2V5");
        QCOMPARE(request, QByteArray("GET /push?shop=200 HTTP/1.1\r\nHost: localhost:10089\r\n"
                                     "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                                     "Sec-WebSocket-Key: a2V5\r\nSec-WebSocket-Version: 13\r\n\r\n"));
        QVERIFY(WebSocketUpgrade::request(QUrl(QStringLiteral("wss://[::1]:443")), "k")
                    .startsWith("GET / HTTP/1.1\r\nHost: [::1]\r\n"));
        QCOMPARE(WebSocketUpgrade::acceptFor("dGhlIHNhbXBsZSBub25jZQ=="),
                 QByteArray("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
    }

    void readsTheUpgradeReply_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accepted");
        const QByteArray key = "dGhlIHNhbXBsZSBub25jZQ==";
        const QByteArray good = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: WebSocket\r\n"
                                "Connection: keep-alive, Upgrade\r\n"
                                "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n";
        QTest::newRow("switching") << good << true;
        QTest::newRow("not switching")
            << QByteArray(good).replace("101 Switching Protocols", "200 OK") << false;
        QTest::newRow("wrong accept") << QByteArray(good).replace("s3pP", "s4pP") << false;
        QTest::newRow("no upgrade header") << QByteArray(good).replace("Upgrade: WebSocket\r\n", "") << false;
        QTest::newRow("extension not offered")
            << QByteArray(good).replace("\r\n\r\n",
                                        "\r\nSec-WebSocket-Extensions: permessage-deflate\r\n\r\n")
            << false;
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << false;
    }
    // The reply is read in pieces of any size; the bytes after it are the websocket's.
    void readsTheUpgradeReply() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, accepted);
        const QByteArray frames = serverFrame(0x81, "first") + serverFrame(0x89, QByteArray());
        const QByteArray stream = reply + frames;
        for (int piece : {1, 5, stream.size()}) {
            WebSocketUpgrade::ReplyReader reader("dGhlIHNhbXBsZSBub25jZQ==");
            WebSocketUpgrade::ReplyReader::Status status = WebSocketUpgrade::ReplyReader::Incomplete;
            QByteArray after;
            for (int at = 0; at < stream.size(); at += piece) {
                const QByteArray part = stream.mid(at, piece);
                if (status == WebSocketUpgrade::ReplyReader::Accepted)
                    after += part;
                else
                    status = reader.feed(part.constData(), part.size());
            }
            QCOMPARE(status, accepted ? WebSocketUpgrade::ReplyReader::Accepted
                                      : WebSocketUpgrade::ReplyReader::Refused);
            if (accepted)
                QCOMPARE(reader.rest() + after, frames);
            else
                QVERIFY(!reader.why().isEmpty());
        }
        WebSocketUpgrade::ReplyReader endless("k");
        const QByteArray header("X-Filler: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n");
        WebSocketUpgrade::ReplyReader::Status status = endless.feed("HTTP/1.1 101 x\r\n", 17);
        for (int i = 0; i < 1000 && status == WebSocketUpgrade::ReplyReader::Incomplete; ++i)
            status = endless.feed(header.constData(), header.size());
        QCOMPARE(status, WebSocketUpgrade::ReplyReader::Refused);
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
