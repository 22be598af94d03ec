// The print spooler: the installed printer queues and raw print jobs.
//
// A raw job hands the printer's own command language (ESC/POS) to a queue untouched. On Windows
// this is OpenPrinter / StartDocPrinter (level 1) / StartPagePrinter / WritePrinter / EndPagePrinter /
// EndDocPrinter / ClosePrinter; on Linux a raw job submitted to CUPS.
#pragma once

#include "PlatformExport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// What became of one raw job.
struct RawJobResult {
    // Every step of the job (open, start, write, end, close) succeeded.
    bool completed = false;
    // The number of bytes the spooler reports as written.
    std::uint64_t bytesWritten = 0;
};

class KVPLATFORM_EXPORT Spooler {
public:
    virtual ~Spooler();

    // The names (UTF-8) of the local and connected printer queues, in the spooler's order; empty
    // when there are none or the spooler cannot be asked.
    virtual std::vector<std::string> printerNames() = 0;

    // Whether the queue of that name can be opened now.
    virtual bool canOpenPrinter(const std::string& printerName) = 0;

    // Sends data as one raw job named documentName to the queue printerName. A queue that cannot
    // be opened gives a result that is not completed and has 0 bytes written.
    virtual RawJobResult printRaw(const std::string& printerName, const std::string& documentName,
                                  const std::string& data) = 0;
};

// The spooler in use; the native one is created on first use.
KVPLATFORM_EXPORT Spooler& spooler();
// Replaces the spooler in use (tests install a FakeSpooler before anything prints).
KVPLATFORM_EXPORT void installSpooler(std::unique_ptr<Spooler> backend);
// The spooler of the platform the library is built for.
KVPLATFORM_EXPORT std::unique_ptr<Spooler> createNativeSpooler();

} // namespace platform
