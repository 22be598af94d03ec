// One raw print job through the spooler's calls, all or nothing: a job the spooler did not take
// whole is aborted (deleted from the queue), never ended, so no truncated receipt comes out and a
// repeated job never prints twice. Internal to the Windows backend; the calls are a table so that
// tests can script the spooler's answers.
#pragma once

#include "../Spooler.h"

#include <windows.h>
#include <winspool.h>

#include <string>

namespace platform {
namespace win32 {

struct SpoolerCalls {
    BOOL(WINAPI* openPrinter)(LPWSTR name, LPHANDLE printer, LPPRINTER_DEFAULTSW defaults);
    DWORD(WINAPI* startDocPrinter)(HANDLE printer, DWORD level, LPBYTE info);
    BOOL(WINAPI* startPagePrinter)(HANDLE printer);
    BOOL(WINAPI* writePrinter)(HANDLE printer, LPVOID data, DWORD size, LPDWORD written);
    BOOL(WINAPI* endPagePrinter)(HANDLE printer);
    BOOL(WINAPI* endDocPrinter)(HANDLE printer);
    BOOL(WINAPI* abortPrinter)(HANDLE printer);
    BOOL(WINAPI* closePrinter)(HANDLE printer);
};

// The system's spooler.
const SpoolerCalls& systemSpoolerCalls();

// Opens the queue, starts a level-1 document (the queue's default data type), starts a page and
// writes the data, going on while the spooler takes part of it; then ends the page and the
// document and closes the queue. Any failure after the document was started aborts the job.
RawJobResult runRawJob(const SpoolerCalls& calls, const std::string& printerName,
                       const std::string& documentName, const std::string& data);

} // namespace win32
} // namespace platform
