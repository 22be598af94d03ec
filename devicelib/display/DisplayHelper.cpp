#include "DisplayHelper.h"

#include "DisplayChunkAssembler.h"
#include "DisplaySerialPort.h"
#include "MathUtil.h"
#include "StringUtil.h"
#include "ports/DeviceUtil.h"

#include <chrono>
#include <cmath>

namespace {

const QString kClear = QStringLiteral("0C");
const QString kLampPrefix = QStringLiteral("1B 73 3");
const QString kLineA = QStringLiteral("1B 51 41");
const QString kLineB = QStringLiteral("1B 51 42");
// The digit-line command with its space: "1B 51 41 ".
constexpr int kLineCommandLength = 9;

qint64 steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool readsAsNumber(const QString& text) {
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

// The amount of a digit text: the whole text when it is a number, else its longest leading
// part before the first leading part that is not one.
QString amountOf(const QString& text) {
    if (text.isEmpty())
        return QString();
    if (readsAsNumber(text))
        return MathUtil::toDecimalString(text, 2);
    for (int length = 1; length < text.size(); ++length) {
        if (!readsAsNumber(text.left(length)))
            return text.left(length - 1);
    }
    return text.left(text.size() - 1);
}

} // namespace

DisplayHelper::DisplayHelper() : m_clock(&steadyMilliseconds) {
    m_monitor.setEventFunction([this](uint dwIndex, QDateTime dTime, QString sPortName, uint dwCtrlCode,
                                      uint dwProcessID, QString sProcessName, QString sData, int dwSize) {
        onMonitorData(dwIndex, dTime, sPortName, dwCtrlCode, dwProcessID, sProcessName, sData, dwSize);
    });
}

DisplayHelper::~DisplayHelper() {
    endRelay();
    endMonitorLines();
    m_monitor.setEventFunction(nullptr);
}

void DisplayHelper::endMonitorLines() {
    for (auto& entry : m_monitorLines) {
        // Nothing held is handed on any more; the object goes once control is back in the event
        // loop, since this may run inside one of its own chunks.
        entry.second->clear();
        entry.second.release()->deleteLater();
    }
    m_monitorLines.clear();
}

void DisplayHelper::endRelay() {
    if (!m_relay)
        return;
    // The ports close now; the object goes once control is back in the event loop, since this
    // may run inside one of its own callbacks.
    m_relay->close();
    m_relay->deleteLater();
    m_relay = nullptr;
}

void DisplayHelper::setDisturbData(QString hexText) {
    m_disturbData = hexText;
}

void DisplayHelper::setClock(std::function<qint64()> clock) {
    m_clock = clock ? std::move(clock) : std::function<qint64()>(&steadyMilliseconds);
}

bool DisplayHelper::startMonitor(QString port) {
    m_processFilter.clear();
    if (port.isEmpty())
        return false;
    return m_monitor.start(port);
}

bool DisplayHelper::startMonitorAll(QString processName) {
    m_processFilter = processName;
    const QStringList ports = DeviceUtil::getSerialList();
    if (ports.isEmpty())
        return false;
    for (const QString& port : ports) {
        if (!m_monitor.start(port)) {
            m_monitor.stop();
            return false;
        }
    }
    return true;
}

bool DisplayHelper::startVirtualMonitor(QString inPort, QString outPort) {
    endRelay();
    auto* relay = new DisplaySerialPort(inPort, outPort, nullptr);
    m_relay = relay;
    relay->setDataFunction([this](QString hexText, QString port) { onRelayData(hexText, port); });
    return relay->open();
}

bool DisplayHelper::stopMonitor() {
    endRelay();
    endMonitorLines();
    return m_monitor.stop();
}

void DisplayHelper::onMonitorData(uint, QDateTime, QString sPortName, uint dwCtrlCode, uint,
                                  QString sProcessName, QString sData, int) {
    if (dwCtrlCode != 4)
        return;
    if (rawCallback)
        rawCallback(sData, sPortName);
    if (!m_processFilter.isEmpty()) {
        const int bracket = sProcessName.indexOf(QLatin1Char('('));
        const QString name = bracket >= 1 ? sProcessName.left(bracket) : sProcessName;
        if (name != m_processFilter)
            return;
    }
    // One event is one write of the POS, and a POS may write a display line in several.
    std::unique_ptr<DisplayChunkAssembler>& lines = m_monitorLines[sPortName];
    if (!lines) {
        lines = std::make_unique<DisplayChunkAssembler>();
        lines->setChunkFunction([this, sPortName](const QByteArray& chunk) {
            RequestAmount(DisplaySerialPort::toHexText(chunk), sPortName);
        });
    }
    lines->append(QByteArray::fromHex(sData.toLatin1()));
}

void DisplayHelper::onRelayData(QString hexText, QString port) {
    if (rawCallback)
        rawCallback(hexText, port);
    RequestAmount(hexText, port);
}

void DisplayHelper::notifyAmount(DisplayType type, const QString& amount, const QString& port) {
    if (amountCallback)
        amountCallback(type, amount, port);
}

QString DisplayHelper::RequestAmount(QString hexText, QString port) {
    if (!m_disturbData.isEmpty())
        hexText.remove(m_disturbData);

    const qint64 now = m_clock();
    if (now - m_lastChunkTime > kChunkGapMs) {
        m_lamp = TypeNone;
        m_pending = false;
    }
    m_lastChunkTime = now;

    // Lamp commands light their lamp for the whole chunk, wherever they stand in it.
    const DisplayType chunkLamp = lampOf(hexText);
    if (chunkLamp != TypeNone)
        m_lamp = chunkLamp;

    // The display shows what it was sent in order: a clear after a digit line blanks it, and a
    // digit line after a clear shows. So the chunk is cut at every clear byte and its pieces and
    // clears are handled in the order they came. The amount returned is the last one found.
    QString amount;
    int start = 0;
    for (;;) {
        const int clear = nextClearByte(hexText, start);
        const QString part = hexText.mid(start, clear < 0 ? -1 : clear - start);
        // Nothing between two clears (or before the first) is no line, and keeps a pending one.
        if (!part.trimmed().isEmpty()) {
            const QString found = parseLine(part, port);
            if (!found.isEmpty())
                amount = found;
        }
        if (clear < 0)
            break;
        // A clear ends the lamp of earlier chunks.
        m_lamp = TypeClear;
        notifyAmount(TypeClear, QStringLiteral("0.00"), port);
        m_lamp = chunkLamp;
        start = clear + kClear.size();
    }
    return amount;
}

DisplayHelper::DisplayType DisplayHelper::lampOf(const QString& hexText) {
    DisplayType lamp = TypeNone;
    if (!hexText.contains(kLampPrefix))
        return lamp;
    // Tested in this order, so the last one present wins.
    if (hexText.contains(QLatin1String("1B 73 34")))
        lamp = TypeLamp4;
    if (hexText.contains(QLatin1String("1B 73 31")))
        lamp = TypePrice;
    if (hexText.contains(QLatin1String("1B 73 33")))
        lamp = TypeCollect;
    if (hexText.contains(QLatin1String("1B 73 32")))
        lamp = TypeTotal;
    return lamp;
}

int DisplayHelper::nextClearByte(const QString& hexText, int from) {
    // Bytes stand one space apart, so a clear byte starts the text or follows a space.
    for (int at = hexText.indexOf(kClear, from); at >= 0; at = hexText.indexOf(kClear, at + 1)) {
        if (at == 0 || hexText.at(at - 1) == QLatin1Char(' '))
            return at;
    }
    return -1;
}

QString DisplayHelper::parseLine(const QString& hexText, const QString& port) {
    const bool hasLine = hexText.contains(kLineA) || hexText.contains(kLineB);
    if (!hasLine && m_lamp == TypeNone && !m_pending)
        return QString();

    QString digits = hexText;
    if (hasLine) {
        const QString& marker = hexText.contains(kLineA) ? kLineA : kLineB;
        digits = hexText.mid(hexText.lastIndexOf(marker) + kLineCommandLength);
        // Nothing after the command (also when a clear or a lamp came before it): the digits
        // come in the next chunk.
        if (digits.trimmed().isEmpty()) {
            m_pending = true;
            return QString();
        }
    }
    m_pending = false;
    QString text =
        QString::fromLatin1(QByteArray::fromStdString(StringUtil::hexStringToString(digits.toStdString())));
    text.remove(QLatin1Char('\r'));
    const QString amount = amountOf(text);
    if (amount.isEmpty())
        return QString();

    // A digit line longer than any display shows (line noise, a stuck port) is no amount: read
    // as a number it would be a sum no till takes.
    const double value = amount.toDouble();
    if (!std::isfinite(value) || std::fabs(value) >= kMaxAmount)
        return QString();
    notifyAmount(m_lamp, MathUtil::toDecimalString(amount, 2), port);
    return amount;
}
