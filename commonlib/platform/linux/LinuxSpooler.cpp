// The Linux spooler is CUPS: its destinations are the printer queues, and a raw job is submitted
// in the raw format so that the queue passes the ESC/POS bytes to the printer untouched.
#include "../Spooler.h"

#include <cups/cups.h>

#include <algorithm>

namespace platform {
namespace {

class LinuxSpooler : public Spooler {
public:
    std::vector<std::string> printerNames() override {
        std::vector<std::string> names;
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < count; ++i) {
            // Instances are option sets of one queue, not queues of their own.
            if (dests[i].instance)
                continue;
            names.emplace_back(dests[i].name);
        }
        cupsFreeDests(count, dests);
        return names;
    }

    bool canOpenPrinter(const std::string& printerName) override {
        if (printerName.empty())
            return false;
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printerName.c_str(), nullptr);
        if (!dest)
            return false;
        cupsFreeDests(1, dest);
        return true;
    }

    RawJobResult printRaw(const std::string& printerName, const std::string& documentName,
                          const std::string& data) override {
        RawJobResult result;
        if (printerName.empty())
            return result;
        const char* printer = printerName.c_str();
        const int jobId = cupsCreateJob(CUPS_HTTP_DEFAULT, printer, documentName.c_str(), 0, nullptr);
        if (jobId <= 0)
            return result;
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer, jobId, documentName.c_str(), CUPS_FORMAT_RAW, 1) !=
            HTTP_STATUS_CONTINUE) {
            cupsCancelJob2(CUPS_HTTP_DEFAULT, printer, jobId, 0);
            return result;
        }
        bool written = true;
        constexpr std::size_t chunk = 64 * 1024;
        for (std::size_t done = 0; done < data.size();) {
            const std::size_t n = std::min(chunk, data.size() - done);
            if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.data() + done, n) != HTTP_STATUS_CONTINUE) {
                written = false;
                break;
            }
            done += n;
            result.bytesWritten = done;
        }
        const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, printer);
        if (!written) {
            cupsCancelJob2(CUPS_HTTP_DEFAULT, printer, jobId, 0);
            return result;
        }
        result.completed = finished <= IPP_STATUS_OK_EVENTS_COMPLETE;
        return result;
    }
};

} // namespace

std::unique_ptr<Spooler> createNativeSpooler() {
    return std::make_unique<LinuxSpooler>();
}

} // namespace platform
