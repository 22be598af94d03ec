#pragma once

#include "kvdevicelib_global.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace platform {
class SerialMonitorControl;
}

// Wraps the outside serial-port monitor control: starts and stops it on a port and hands every
// reported write to its event function on the thread that created it.
class KVDEVICELIB_EXPORT DisplayMonitor : public QObject {
    Q_OBJECT
public:
    using EventFunction =
        std::function<void(uint dwIndex, QDateTime dTime, QString sPortName, uint dwCtrlCode,
                           uint dwProcessID, QString sProcessName, QString sData, int dwSize)>;

    explicit DisplayMonitor(QObject* parent = nullptr);
    ~DisplayMonitor() override;

    void setEventFunction(EventFunction function) { m_event = std::move(function); }

    // Starts watching port. A control that did not load is registered once (elevated processes
    // only) and created again.
    bool start(const QString& port);
    // Stops watching; false without a control.
    bool stop();

    // Whether the process may register the control; the system's elevation check by default.
    static void setElevationCheck(std::function<bool()> check);

public slots:
    void OnAscii(uint dwIndex, QDateTime dTime, QString sPortName, uint dwCtrlCode, uint dwProcessID,
                 QString sProcessName, QString sData, int dwSize);

private:
    void createControl();
    void registerControl();

    EventFunction m_event;
    std::unique_ptr<platform::SerialMonitorControl> m_control;
};
