// In-memory spooler: a scripted list of queues, and a record of every job and probe asked of it.
#pragma once

#include "../Spooler.h"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace platform {

class KVPLATFORM_EXPORT FakeSpooler : public Spooler {
public:
    struct Job {
        std::string printerName;
        std::string documentName;
        std::string data; // the bytes offered, whole
    };

    // Script: the installed queues; only these can be opened and printed to.
    std::vector<std::string> printers;
    // Script: the most bytes the spooler takes of one job (it reports the smaller count written).
    std::size_t acceptLimit = std::numeric_limits<std::size_t>::max();
    // Script: every job fails after the queue was opened (the write step fails).
    bool failWrites = false;

    // Record: every job for an installed queue, in order.
    std::vector<Job> jobs;
    // Record: every queue name probed with canOpenPrinter, in order.
    std::vector<std::string> probes;

    std::vector<std::string> printerNames() override;
    bool canOpenPrinter(const std::string& printerName) override;
    RawJobResult printRaw(const std::string& printerName, const std::string& documentName,
                          const std::string& data) override;

private:
    bool isInstalled(const std::string& printerName) const;
};

} // namespace platform
