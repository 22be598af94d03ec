#include "FakeSpooler.h"

#include <algorithm>

namespace platform {

std::vector<std::string> FakeSpooler::printerNames() {
    return printers;
}

bool FakeSpooler::canOpenPrinter(const std::string& printerName) {
    probes.push_back(printerName);
    return isInstalled(printerName);
}

RawJobResult FakeSpooler::printRaw(const std::string& printerName, const std::string& documentName,
                                   const std::string& data) {
    RawJobResult result;
    if (!isInstalled(printerName))
        return result;
    jobs.push_back(Job{printerName, documentName, data});
    if (failWrites)
        return result;
    result.bytesWritten = std::min(data.size(), acceptLimit);
    result.completed = true;
    return result;
}

bool FakeSpooler::isInstalled(const std::string& printerName) const {
    return std::find(printers.begin(), printers.end(), printerName) != printers.end();
}

} // namespace platform
