// Windows backend of Spooler: the print spooler's queues (EnumPrinters) and raw jobs through
// OpenPrinter / StartDocPrinter / StartPagePrinter / WritePrinter / EndPagePrinter / EndDocPrinter
// (see Win32RawJob).
#include "../Spooler.h"

#include "Win32RawJob.h"
#include "Win32Text.h"

#include <windows.h>
#include <winspool.h>

namespace platform {
namespace {

// An open printer queue, closed when it goes out of scope.
class PrinterHandle {
public:
    explicit PrinterHandle(const std::string& name) {
        std::wstring wide = win32::toWide(name);
        if (!wide.empty() && !::OpenPrinterW(&wide[0], &handle_, nullptr))
            handle_ = nullptr;
    }
    ~PrinterHandle() { close(); }
    PrinterHandle(const PrinterHandle&) = delete;
    PrinterHandle& operator=(const PrinterHandle&) = delete;

    HANDLE get() const { return handle_; }
    bool close() {
        HANDLE handle = handle_;
        handle_ = nullptr;
        return !handle || ::ClosePrinter(handle) != FALSE;
    }

private:
    HANDLE handle_ = nullptr;
};

class Win32Spooler : public Spooler {
public:
    std::vector<std::string> printerNames() override {
        std::vector<std::string> names;
        const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
        DWORD needed = 0;
        DWORD count = 0;
        ::EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
        if (needed == 0)
            return names;
        std::vector<BYTE> buffer(needed);
        if (!::EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &count))
            return names;
        const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
        for (DWORD i = 0; i < count; ++i) {
            if (printers[i].pPrinterName)
                names.push_back(win32::toUtf8(printers[i].pPrinterName));
        }
        return names;
    }

    bool canOpenPrinter(const std::string& printerName) override {
        PrinterHandle printer(printerName);
        return printer.get() != nullptr;
    }

    RawJobResult printRaw(const std::string& printerName, const std::string& documentName,
                          const std::string& data) override {
        return win32::runRawJob(win32::systemSpoolerCalls(), printerName, documentName, data);
    }
};

} // namespace

std::unique_ptr<Spooler> createNativeSpooler() {
    return std::make_unique<Win32Spooler>();
}

} // namespace platform
