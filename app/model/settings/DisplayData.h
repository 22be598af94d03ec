#pragma once

#include <QObject>
#include <QString>

// Capture from the POS's serial traffic to its customer display.
class DisplayData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QString disturbData READ disturbData WRITE setDisturbData)
    Q_PROPERTY(QString processName READ processName WRITE setProcessName)
    Q_PROPERTY(QString transpondName READ transpondName WRITE setTranspondName)
    Q_PROPERTY(int type READ type WRITE setType)
    Q_PROPERTY(int amountType READ amountType WRITE setAmountType)

public:
    explicit DisplayData(QObject* parent = nullptr);

    // The port watched (mode 0) or the virtual port the POS writes to (mode 2).
    QString name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }
    // Hex text removed from every received chunk before parsing.
    QString disturbData() const { return m_disturbData; }
    void setDisturbData(const QString& value) { m_disturbData = value; }
    // The POS process whose serial writes are watched (mode 1).
    QString processName() const { return m_processName; }
    void setProcessName(const QString& value) { m_processName = value; }
    // The real display's port the traffic is relayed to (mode 2).
    QString transpondName() const { return m_transpondName; }
    void setTranspondName(const QString& value) { m_transpondName = value; }
    // 0 one port, 1 every port of a process, 2 a virtual port pair relayed to the display.
    int type() const { return m_type; }
    void setType(int value) { m_type = value; }
    // 0 any lamp, 1 total, 2 collect, 3 unit price.
    int amountType() const { return m_amountType; }
    void setAmountType(int value) { m_amountType = value; }

private:
    QString m_name;
    QString m_disturbData;
    QString m_processName;
    QString m_transpondName;
    int m_type = 0;
    int m_amountType = 0;
};
