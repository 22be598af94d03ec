// SerialPorts under Windows: COM5 of the Wine prefix is a pseudo-terminal whose Linux end
// (serial_peer.py, started by scripts/test-win32) answers each message with its length, its
// CRC-32 and the line settings the terminal had, after a pause in which a read is waiting.
#include "TestHarness.h"
#include "TestSupport.h"

#include "platform/SerialPort.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

using namespace support;

namespace {

std::uint32_t crc32(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string framed(const std::string& payload) {
    const std::uint32_t size = static_cast<std::uint32_t>(payload.size());
    std::string frame;
    for (int shift = 0; shift < 32; shift += 8)
        frame.push_back(static_cast<char>((size >> shift) & 0xFF));
    return frame + payload;
}

// The peer's answer to payload sent on a line of the given settings.
std::string answerFor(const std::string& payload, const char* line) {
    char text[96];
    std::snprintf(text, sizeof text, "%u %08x %s\n", static_cast<unsigned>(payload.size()),
                  static_cast<unsigned>(crc32(payload)), line);
    return text;
}

// Reads until a whole line has come or 10 s have passed.
std::string readLine(platform::SerialConnection& port) {
    std::string text;
    const ULONGLONG end = ::GetTickCount64() + 10000;
    while (text.find('\n') == std::string::npos && ::GetTickCount64() < end) {
        const platform::SerialTransfer got = port.read(text, 256, 1000);
        if (got.error.failed()) {
            harness::note(got.error.message);
            break;
        }
    }
    return text;
}

bool peerPrepared() {
    return std::getenv("PELTO_SERIAL_PEER") != nullptr;
}

} // namespace

TEST_CASE(serialPortRefusesNamesAndReportsMissingPorts) {
    std::unique_ptr<platform::SerialPorts> ports = platform::createNativeSerialPorts();
    TempFolder folder;
    const std::wstring file = folder.path() + L"\\settings.txt";
    REQUIRE(writeFile(file, "keep"));
    // Devices and files that open on every Windows are refused by name before anything opens.
    for (const std::string& name :
         {std::string("NUL"), std::string("CON"), std::string("COM0"), std::string("COM05"),
          std::string("COM5:"), std::string("COM5\\..\\NUL"), std::string("LPT1"),
          std::string("PhysicalDrive0"), toUtf8(file), std::string()}) {
        const platform::SerialOpenResult opened = ports->open(name, platform::SerialSettings());
        CHECK(!opened.connection);
        CHECK_EQ(int(opened.error.kind), int(platform::SerialErrorKind::Refused));
    }
    CHECK_EQ(readFile(file), std::string("keep"));

    const platform::SerialOpenResult missing = ports->open("COM42", platform::SerialSettings());
    CHECK(!missing.connection);
    CHECK_EQ(int(missing.error.kind), int(platform::SerialErrorKind::NotFound));
    CHECK(missing.error.message.find("COM42") != std::string::npos);
    harness::note(missing.error.message);
}

TEST_CASE(serialPortTalksToThePseudoTerminalBehindCom5) {
    if (!peerPrepared())
        SKIP("no pseudo-terminal prepared (run through scripts/test-win32)");
    std::unique_ptr<platform::SerialPorts> ports = platform::createNativeSerialPorts();
    const std::vector<std::string> names = ports->portNames();
    for (const std::string& name : names)
        harness::note("port " + name);
    CHECK(std::find(names.begin(), names.end(), "COM5") != names.end());

    // A line other than the default is taken; a pseudo-terminal always keeps 8 data bits and no
    // parity, so the rate and the stop bits show that it reached the terminal.
    platform::SerialSettings odd;
    odd.baudRate = 19200;
    odd.dataBits = 7;
    odd.parity = platform::SerialParity::Even;
    odd.stopBits = platform::SerialStopBits::Two;
    {
        platform::SerialOpenResult opened = ports->open("com5", odd);
        REQUIRE(opened.connection);
        CHECK(!opened.error.failed());
        const std::string payload = "7E2";
        REQUIRE(!opened.connection->write(framed(payload), 5000).error.failed());
        CHECK_EQ(readLine(*opened.connection), answerFor(payload, "19200 8N2"));
    }

    platform::SerialOpenResult opened = ports->open("COM5", platform::SerialSettings());
    REQUIRE(opened.connection);
    platform::SerialConnection& port = *opened.connection;

    // Windows does not share an open port; Wine's serial devices are shared, so only a refusal
    // is checked for its kind.
    const platform::SerialOpenResult second = ports->open("COM5", platform::SerialSettings());
    if (second.connection)
        harness::note("Wine opened COM5 a second time (Windows refuses)");
    else
        CHECK_EQ(int(second.error.kind), int(platform::SerialErrorKind::Denied));

    // Nothing to read: the read waits its time and ends with no bytes and no error.
    std::string nothing;
    const ULONGLONG before = ::GetTickCount64();
    const platform::SerialTransfer idle = port.read(nothing, 64, 300);
    CHECK(!idle.error.failed());
    CHECK_EQ(idle.bytes, std::uint64_t(0));
    CHECK(::GetTickCount64() - before >= 250);

    // Every byte value, and a job larger than the terminal's buffers, each answered.
    std::string everyByte;
    for (int value = 0; value < 256; ++value)
        everyByte.push_back(static_cast<char>(value));
    std::string large;
    for (int i = 0; i < 200000; ++i)
        large.push_back(static_cast<char>((i * 31 + i / 7) & 0xFF));
    for (const std::string& payload : {everyByte, large}) {
        const platform::SerialTransfer sent = port.write(framed(payload), 20000);
        CHECK(!sent.error.failed());
        CHECK_EQ(sent.bytes, std::uint64_t(payload.size() + 4));
        CHECK_EQ(readLine(port), answerFor(payload, "9600 8N1"));
    }

    // A read without a time limit ends as soon as bytes are there, far fewer than it asked for
    // (the display relay's reader depends on it); 10 s is only the bound of a failure.
    {
        REQUIRE(!port.write(framed(everyByte), 5000).error.failed());
        std::string answer;
        std::atomic<bool> returned{false};
        std::thread reader([&] {
            port.read(answer, 64 * 1024, -1);
            returned = true;
        });
        const ULONGLONG end = ::GetTickCount64() + 10000;
        while (!returned && ::GetTickCount64() < end)
            ::Sleep(10);
        const bool inTime = returned;
        if (!inTime)
            port.interrupt();
        reader.join();
        REQUIRE(inTime);
        const std::string expected = answerFor(everyByte, "9600 8N1");
        REQUIRE(!answer.empty() && expected.compare(0, answer.size(), answer) == 0);
        if (answer.size() < expected.size())
            answer += readLine(port);
        CHECK_EQ(answer, expected);
    }

    // A read waiting in another thread ends when the port is interrupted, and so does every
    // later one.
    std::atomic<int> kind{-1};
    std::thread reader([&] {
        std::string ignored;
        kind = int(port.read(ignored, 64, -1).error.kind);
    });
    ::Sleep(100);
    port.interrupt();
    reader.join();
    CHECK_EQ(kind.load(), int(platform::SerialErrorKind::Interrupted));
    std::string later;
    CHECK_EQ(int(port.read(later, 64, 1000).error.kind), int(platform::SerialErrorKind::Interrupted));
    CHECK_EQ(int(port.write("x", 1000).error.kind), int(platform::SerialErrorKind::Interrupted));

    // Closed, the port opens again.
    opened.connection.reset();
    CHECK(ports->open("COM5", platform::SerialSettings()).connection != nullptr);
}
