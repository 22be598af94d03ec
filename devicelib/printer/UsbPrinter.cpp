#include "UsbPrinter.h"

#include "platform/Spooler.h"

#include <QTextCodec>

namespace {

const char kDocumentName[] = "My Document";

// Queue names reach the spooler as UTF-8.
std::string queueNameUtf8(const std::string& gbkName) {
    QTextCodec* codec = QTextCodec::codecForName("GBK");
    if (!codec)
        return gbkName;
    return codec->toUnicode(gbkName.data(), static_cast<int>(gbkName.size())).toStdString();
}

} // namespace

UsbPrinter::UsbPrinter(std::string queueName) : BasePrinter(std::move(queueName)) {}

bool UsbPrinter::writeData(std::string data) {
    return rawPrint(name(), data);
}

PrinterDevice::PrinterStatus UsbPrinter::getStatus() {
    return platform::spooler().canOpenPrinter(queueNameUtf8(name())) ? PrinterDevice::StatusOk
                                                                     : PrinterDevice::StatusError;
}

bool UsbPrinter::rawPrint(const std::string& printerName, const std::string& data) {
    const platform::RawJobResult result =
        platform::spooler().printRaw(queueNameUtf8(printerName), kDocumentName, data);
    return result.completed && result.bytesWritten == data.size();
}
