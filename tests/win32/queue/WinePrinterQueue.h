#pragma once

#include <string>

// A printer queue of the Wine prefix whose jobs leave Wine as they are: the queue's port is mapped
// by Wine's spooler settings to a file of this machine or, when the target starts with "|", to a
// shell command that reads each job on its standard input. The queue has Wine's own driver and a
// minimal printer description, written into descriptionFolder; the datatype is RAW. The queue
// and the port's mapping are removed again when the object goes out of scope.
//
// Wine only: on Windows the port would be an ordinary port name without the mapping.
class WinePrinterQueue {
public:
    WinePrinterQueue(const std::wstring& name, const std::wstring& portName, const std::wstring& target,
                     const std::wstring& descriptionFolder);
    ~WinePrinterQueue();
    WinePrinterQueue(const WinePrinterQueue&) = delete;
    WinePrinterQueue& operator=(const WinePrinterQueue&) = delete;

    // Whether the queue was added; otherwise error() says which call failed.
    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }

private:
    bool fail(const char* what);

    std::wstring name_;
    std::wstring portName_;
    bool ready_ = false;
    std::string error_;
};
