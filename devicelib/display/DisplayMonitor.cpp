#include "DisplayMonitor.h"

#include "AppPaths.h"
#include "SystemUtil.h"
#include "platform/SerialMonitorControl.h"

#include <QMetaObject>
#include <QPointer>

namespace {
const char kControlFile[] = "/CommMonitorX.ocx";

std::function<bool()> systemElevationCheck() {
    return [] { return SystemUtil::IsRunasAdmin(); };
}

std::function<bool()>& elevationCheck() {
    static std::function<bool()> check = systemElevationCheck();
    return check;
}
} // namespace

DisplayMonitor::DisplayMonitor(QObject* parent) : QObject(parent) {
    createControl();
}

DisplayMonitor::~DisplayMonitor() {
    if (m_control && m_control->isLoaded())
        m_control->stopMonitor();
    m_control.reset();
}

void DisplayMonitor::setElevationCheck(std::function<bool()> check) {
    elevationCheck() = check ? std::move(check) : systemElevationCheck();
}

void DisplayMonitor::createControl() {
    if (m_control)
        return;
    m_control = platform::serialMonitorHost().createControl();
    // Events reach the slot through this object's event loop, whichever thread reports them.
    QPointer<DisplayMonitor> self(this);
    m_control->setEventHandler([self](const platform::SerialWriteEvent& event) {
        if (!self)
            return;
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(event.timeMs);
        QMetaObject::invokeMethod(
            self.data(),
            [self, event, time] {
                if (self)
                    self->OnAscii(event.index, time, QString::fromStdString(event.portName), event.ctrlCode,
                                  event.processId, QString::fromStdString(event.processName),
                                  QString::fromStdString(event.hexData), event.size);
            },
            Qt::AutoConnection);
    });
}

void DisplayMonitor::registerControl() {
    platform::serialMonitorHost().registerControl(
        AppPaths::filePath(QLatin1String(kControlFile)).toStdString());
}

bool DisplayMonitor::start(const QString& port) {
    if (!m_control)
        return false;
    if (!m_control->isLoaded()) {
        if (!elevationCheck()())
            return false;
        registerControl();
        m_control.reset();
        createControl();
    }
    return m_control->startMonitor(port.toStdString());
}

bool DisplayMonitor::stop() {
    if (!m_control)
        return false;
    return m_control->stopMonitor();
}

void DisplayMonitor::OnAscii(uint dwIndex, QDateTime dTime, QString sPortName, uint dwCtrlCode,
                             uint dwProcessID, QString sProcessName, QString sData, int dwSize) {
    if (m_event)
        m_event(dwIndex, dTime, sPortName, dwCtrlCode, dwProcessID, sProcessName, sData, dwSize);
}
