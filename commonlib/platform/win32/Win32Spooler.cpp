// Windows backend of Spooler: the print spooler's queues (EnumPrinters) and raw jobs through
// OpenPrinter / StartDocPrinter / StartPagePrinter / WritePrinter / EndPagePrinter / EndDocPrinter.
#include "../Spooler.h"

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
        RawJobResult result;
        if (data.size() > MAXDWORD)
            return result;
        PrinterHandle printer(printerName);
        if (!printer.get())
            return result;

        std::wstring document = win32::toWide(documentName);
        DOC_INFO_1W info{};
        info.pDocName = document.empty() ? nullptr : &document[0];
        info.pOutputFile = nullptr;
        info.pDatatype = nullptr; // the queue's default data type
        if (::StartDocPrinterW(printer.get(), 1, reinterpret_cast<LPBYTE>(&info)) == 0)
            return result;
        if (!::StartPagePrinter(printer.get())) {
            ::EndDocPrinter(printer.get());
            return result;
        }
        DWORD written = 0;
        const BOOL wrote = ::WritePrinter(printer.get(), const_cast<char*>(data.data()),
                                          static_cast<DWORD>(data.size()), &written);
        result.bytesWritten = written;
        if (!wrote) {
            ::EndPagePrinter(printer.get());
            ::EndDocPrinter(printer.get());
            return result;
        }
        if (!::EndPagePrinter(printer.get())) {
            ::EndDocPrinter(printer.get());
            return result;
        }
        if (!::EndDocPrinter(printer.get()))
            return result;
        result.completed = printer.close() && written == data.size();
        return result;
    }
};

} // namespace

std::unique_ptr<Spooler> createNativeSpooler() {
    return std::make_unique<Win32Spooler>();
}

} // namespace platform
