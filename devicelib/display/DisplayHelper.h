#pragma once

#include "kvdevicelib_global.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>

#include "DisplayMonitor.h"

class DisplayChunkAssembler;
class DisplaySerialPort;

// Captures the amounts a POS shows on its customer pole display. The bytes come from the outside
// serial-port monitor control or from a relay between a virtual port and the real display; every
// chunk is parsed for the display's commands (lamp selection, digit line, clear) and each amount
// is handed on with the lamp that was lit. Either way the POS's writes are joined per port into
// display lines first (DisplayChunkAssembler), so a line the POS writes in pieces is read whole.
// The caller creates, owns and deletes it (never from inside one of its callbacks); everything
// runs on the thread that created it, whose event loop must run.
class KVDEVICELIB_EXPORT DisplayHelper {
public:
    enum DisplayType {
        TypeNone = 0,    // no lamp command since the last clear or since a gap of over 1000 ms
        TypeTotal = 1,   // ESC s '2'
        TypeCollect = 2, // ESC s '3'
        TypePrice = 3,   // ESC s '1'
        TypeLamp4 = 4,   // ESC s '4'
        TypeClear = 5,   // the clear byte 0C, always with the amount "0.00"
    };

    // A gap between chunks longer than this resets the lamp and a pending digit line.
    static constexpr qint64 kChunkGapMs = 1000;
    // Amounts from this value up are line noise, not a sum shown to a customer.
    static constexpr double kMaxAmount = 1e12;

    DisplayHelper();
    ~DisplayHelper();
    DisplayHelper(const DisplayHelper&) = delete;
    DisplayHelper& operator=(const DisplayHelper&) = delete;

    // (lamp, amount with two decimals, port name)
    std::function<void(DisplayHelper::DisplayType, QString, QString)> amountCallback;
    // (hex text of a chunk, port name), for every chunk before parsing
    std::function<void(QString, QString)> rawCallback;

    // Hex text removed from every chunk before parsing.
    void setDisturbData(QString hexText);
    // Watches one port through the monitor control; false for an empty port name.
    bool startMonitor(QString port);
    // Watches every serial port DeviceUtil::getSerialList names, parsing only data written by
    // processName (all when empty); false when there is none or one cannot be watched.
    bool startMonitorAll(QString processName);
    // Relays inPort to outPort and parses the bytes on the way.
    bool startVirtualMonitor(QString inPort, QString outPort);
    // Ends the relay and the monitor.
    bool stopMonitor();

    // The monotonic clock of the gap rule, in milliseconds; tests replace it.
    void setClock(std::function<qint64()> clock);

    // The display-command parser: reports the clears and amounts of one chunk in the order they
    // came and returns the last amount found.
    QString RequestAmount(QString hexText, QString port);

private:
    void onMonitorData(uint dwIndex, QDateTime dTime, QString sPortName, uint dwCtrlCode, uint dwProcessID,
                       QString sProcessName, QString sData, int dwSize);
    void onRelayData(QString hexText, QString port);
    void endRelay();
    void endMonitorLines();
    void notifyAmount(DisplayType type, const QString& amount, const QString& port);
    // Start of the next clear byte at or after from; -1 when there is none.
    static int nextClearByte(const QString& hexText, int from);
    // The lamp the lamp commands of a chunk light; TypeNone without any.
    static DisplayType lampOf(const QString& hexText);
    // The digit line of a piece of a chunk that holds no clear; reports and returns its amount.
    QString parseLine(const QString& hexText, const QString& port);

    QPointer<DisplaySerialPort> m_relay;
    DisplayMonitor m_monitor;
    // The monitor's writes, joined into display lines, by port.
    std::map<QString, std::unique_ptr<DisplayChunkAssembler>> m_monitorLines;
    QString m_processFilter;
    QString m_disturbData;
    qint64 m_lastChunkTime = 0;
    bool m_pending = false;
    DisplayType m_lamp = TypeNone;
    std::function<qint64()> m_clock;
};
