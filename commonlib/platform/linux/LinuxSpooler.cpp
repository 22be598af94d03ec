// The Linux spooler is CUPS: its destinations are the printer queues, and a raw job is submitted
// in the raw format so that the queue passes the ESC/POS bytes to the printer untouched.
//
// CUPS is opened when the spooler is first asked, not with the program: it brings some thirty
// libraries (TLS, DNS-SD, D-Bus, Kerberos) whose loading a start without printing should not pay.
// Without it the spooler knows no queue and opens none.
#include "../Spooler.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <algorithm>

namespace platform {
namespace {

// The CUPS functions the spooler calls.
struct CupsApi {
    decltype(&cupsGetDests2) getDests2 = nullptr;
    decltype(&cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsCreateJob) createJob = nullptr;
    decltype(&cupsStartDocument) startDocument = nullptr;
    decltype(&cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&cupsFinishDocument) finishDocument = nullptr;
    decltype(&cupsCancelJob2) cancelJob2 = nullptr;
};

template <class Function> bool resolve(void* library, const char* name, Function* slot) {
    *slot = reinterpret_cast<Function>(dlsym(library, name));
    return *slot != nullptr;
}

const CupsApi* loadCups() {
    void* library = dlopen(PELTO_CUPS_LIBRARY, RTLD_NOW | RTLD_LOCAL); // kept open for the process
    if (!library)
        return nullptr;
    static CupsApi api;
    const bool complete = resolve(library, "cupsGetDests2", &api.getDests2) &&
                          resolve(library, "cupsGetNamedDest", &api.getNamedDest) &&
                          resolve(library, "cupsFreeDests", &api.freeDests) &&
                          resolve(library, "cupsCreateJob", &api.createJob) &&
                          resolve(library, "cupsStartDocument", &api.startDocument) &&
                          resolve(library, "cupsWriteRequestData", &api.writeRequestData) &&
                          resolve(library, "cupsFinishDocument", &api.finishDocument) &&
                          resolve(library, "cupsCancelJob2", &api.cancelJob2);
    return complete ? &api : nullptr;
}

// Null when CUPS cannot be opened or lacks a function.
const CupsApi* cups() {
    static const CupsApi* const api = loadCups();
    return api;
}

class LinuxSpooler : public Spooler {
public:
    std::vector<std::string> printerNames() override {
        std::vector<std::string> names;
        const CupsApi* api = cups();
        if (!api)
            return names;
        cups_dest_t* dests = nullptr;
        const int count = api->getDests2(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < count; ++i) {
            // Instances are option sets of one queue, not queues of their own.
            if (dests[i].instance)
                continue;
            names.emplace_back(dests[i].name);
        }
        api->freeDests(count, dests);
        return names;
    }

    bool canOpenPrinter(const std::string& printerName) override {
        const CupsApi* api = cups();
        if (printerName.empty() || !api)
            return false;
        cups_dest_t* dest = api->getNamedDest(CUPS_HTTP_DEFAULT, printerName.c_str(), nullptr);
        if (!dest)
            return false;
        api->freeDests(1, dest);
        return true;
    }

    RawJobResult printRaw(const std::string& printerName, const std::string& documentName,
                          const std::string& data) override {
        RawJobResult result;
        const CupsApi* api = cups();
        if (printerName.empty() || !api)
            return result;
        const char* printer = printerName.c_str();
        const int jobId = api->createJob(CUPS_HTTP_DEFAULT, printer, documentName.c_str(), 0, nullptr);
        if (jobId <= 0)
            return result;
        if (api->startDocument(CUPS_HTTP_DEFAULT, printer, jobId, documentName.c_str(), CUPS_FORMAT_RAW, 1) !=
            HTTP_STATUS_CONTINUE) {
            api->cancelJob2(CUPS_HTTP_DEFAULT, printer, jobId, 0);
            return result;
        }
        bool written = true;
        constexpr std::size_t chunk = 64 * 1024;
        for (std::size_t done = 0; done < data.size();) {
            const std::size_t n = std::min(chunk, data.size() - done);
            if (api->writeRequestData(CUPS_HTTP_DEFAULT, data.data() + done, n) != HTTP_STATUS_CONTINUE) {
                written = false;
                break;
            }
            done += n;
            result.bytesWritten = done;
        }
        const ipp_status_t finished = api->finishDocument(CUPS_HTTP_DEFAULT, printer);
        if (!written) {
            api->cancelJob2(CUPS_HTTP_DEFAULT, printer, jobId, 0);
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
