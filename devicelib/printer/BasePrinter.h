#pragma once

#include "PrintData.h"
#include "PrinterDevice.h"

#include <QList>

#include <string>

// One print job on one printer: builds the ESC/POS document from receipt lines and hands it to
// the transport of the subclass in one piece. Lives for one job.
class BasePrinter {
public:
    explicit BasePrinter(std::string name);
    virtual ~BasePrinter();
    BasePrinter(const BasePrinter&) = delete;
    BasePrinter& operator=(const BasePrinter&) = delete;

    // Sends the whole byte string; true only when every byte was handed to the device.
    virtual bool writeData(std::string data) = 0;
    // A probe of the port that prints nothing.
    virtual PrinterDevice::PrinterStatus getStatus() = 0;

    // Builds the document of lines repeated copies times and writes it; false for a copy count
    // below 1 (nothing sent) or when the write failed.
    bool printList(const QList<PrintData>& lines, int copies);

    // The document printList sends, without sending it; empty for a copy count below 1.
    std::string buildDocument(const QList<PrintData>& lines, int copies);

    // The number of leading bytes of a GBK text that fit in columns character columns, never
    // splitting a two-byte character.
    static std::size_t getFitLength(const std::string& text, int columns);
    // The header of copy number copy of a multi-copy document.
    static std::string pageHeader(int copy);

protected:
    const std::string& name() const { return m_name; }
    int writeTimeout() const { return m_writeTimeout; }

private:
    // Lays out one line of a column row (width greater than 0) into body.
    void formatLine(const PrintData& line, std::string& body);
    void formatColumn(const PrintData& line, std::string& body);

    std::string m_name;
    int m_writeTimeout;
    // The continuation of the row being laid out, and whether any of its columns overflowed.
    QList<PrintData> m_pendingRow;
    bool m_overflow = false;
};
