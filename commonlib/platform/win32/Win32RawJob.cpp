#include "Win32RawJob.h"

#include "Win32Text.h"

#include <algorithm>

namespace platform {
namespace win32 {

const SpoolerCalls& systemSpoolerCalls() {
    static const SpoolerCalls calls = {&::OpenPrinterW, &::StartDocPrinterW, &::StartPagePrinter,
                                       &::WritePrinter, &::EndPagePrinter,   &::EndDocPrinter,
                                       &::AbortPrinter, &::ClosePrinter};
    return calls;
}

RawJobResult runRawJob(const SpoolerCalls& calls, const std::string& printerName,
                       const std::string& documentName, const std::string& data) {
    RawJobResult result;
    std::wstring name = toWide(printerName);
    HANDLE printer = nullptr;
    if (name.empty() || !calls.openPrinter(&name[0], &printer, nullptr) || !printer)
        return result;

    std::wstring document = toWide(documentName);
    DOC_INFO_1W info{};
    info.pDocName = document.empty() ? nullptr : &document[0];
    info.pOutputFile = nullptr;
    info.pDatatype = nullptr; // the queue's default data type
    if (calls.startDocPrinter(printer, 1, reinterpret_cast<LPBYTE>(&info)) == 0) {
        calls.closePrinter(printer);
        return result;
    }
    // From here on a job exists: whatever fails, it is taken back out of the queue.
    const auto abandon = [&] {
        calls.abortPrinter(printer);
        calls.closePrinter(printer);
        return result;
    };
    if (!calls.startPagePrinter(printer))
        return abandon();
    while (result.bytesWritten < data.size()) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::uint64_t>(data.size() - result.bytesWritten, 1u << 20));
        DWORD written = 0;
        const BOOL wrote = calls.writePrinter(printer, const_cast<char*>(data.data() + result.bytesWritten),
                                              chunk, &written);
        if (!wrote || written == 0 || written > chunk)
            return abandon();
        result.bytesWritten += written;
    }
    if (!calls.endPagePrinter(printer))
        return abandon();
    if (!calls.endDocPrinter(printer))
        return abandon();
    result.completed = calls.closePrinter(printer) != FALSE;
    return result;
}

} // namespace win32
} // namespace platform
