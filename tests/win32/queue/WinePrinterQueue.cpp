#include "WinePrinterQueue.h"

#include <windows.h>
#include <winspool.h>

namespace {

const wchar_t kDriver[] = L"PeltoDesk Receipt";
const wchar_t kSpoolerKey[] = L"Software\\Wine\\Printing\\Spooler";

// Wine's PostScript driver wants a printer description; this one describes a plain printer.
const char kDescription[] = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                            "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
                            "*PCFileName: \"RECEIPT.PPD\"\n*Manufacturer: \"PeltoDesk\"\n"
                            "*Product: \"(Receipt)\"\n*ModelName: \"PeltoDesk Receipt\"\n"
                            "*ShortNickName: \"PeltoDesk Receipt\"\n*NickName: \"PeltoDesk Receipt\"\n"
                            "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
                            "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
                            "*DefaultPageSize: A4\n*PageSize A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
                            "*DefaultImageableArea: A4\n*ImageableArea A4: \"0 0 595 842\"\n"
                            "*DefaultPaperDimension: A4\n*PaperDimension A4: \"595 842\"\n";

bool writeWholeFile(const std::wstring& path, const char* data, DWORD size) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, data, size, &written, nullptr);
    ::CloseHandle(file);
    return ok && written == size;
}

} // namespace

WinePrinterQueue::WinePrinterQueue(const std::wstring& name, const std::wstring& portName,
                                   const std::wstring& target, const std::wstring& descriptionFolder)
    : name_(name), portName_(portName) {
    const std::wstring description = descriptionFolder + L"\\receipt.ppd";
    if (!writeWholeFile(description, kDescription, sizeof(kDescription) - 1)) {
        fail("writing the printer description");
        return;
    }
    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<LPWSTR>(kDriver);
    driver.pEnvironment = const_cast<LPWSTR>(L"Windows x64");
    driver.pDriverPath = const_cast<LPWSTR>(L"wineps.drv");
    driver.pDataFile = const_cast<LPWSTR>(description.c_str());
    driver.pConfigFile = const_cast<LPWSTR>(L"wineps.drv");
    driver.pDefaultDataType = const_cast<LPWSTR>(L"RAW");
    if (!::AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver),
                               APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY)) {
        fail("AddPrinterDriverExW");
        return;
    }
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kSpoolerKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                          nullptr) != ERROR_SUCCESS) {
        fail("opening Wine's spooler settings");
        return;
    }
    const LSTATUS set =
        ::RegSetValueExW(key, portName_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(target.c_str()),
                         static_cast<DWORD>((target.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    if (set != ERROR_SUCCESS) {
        fail("mapping the port");
        return;
    }
    PRINTER_INFO_2W printer{};
    printer.pPrinterName = const_cast<LPWSTR>(name_.c_str());
    printer.pPortName = const_cast<LPWSTR>(portName_.c_str());
    printer.pDriverName = const_cast<LPWSTR>(kDriver);
    printer.pPrintProcessor = const_cast<LPWSTR>(L"WinPrint");
    printer.pDatatype = const_cast<LPWSTR>(L"RAW");
    HANDLE added = ::AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printer));
    if (!added) {
        fail("AddPrinterW");
        return;
    }
    ::ClosePrinter(added);
    ready_ = true;
}

WinePrinterQueue::~WinePrinterQueue() {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (ready_ && ::OpenPrinterW(const_cast<LPWSTR>(name_.c_str()), &printer, &access)) {
        ::DeletePrinter(printer);
        ::ClosePrinter(printer);
    }
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kSpoolerKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        ::RegDeleteValueW(key, portName_.c_str());
        ::RegCloseKey(key);
    }
}

bool WinePrinterQueue::fail(const char* what) {
    error_ = std::string(what) + " failed (error " + std::to_string(::GetLastError()) + ")";
    return false;
}
