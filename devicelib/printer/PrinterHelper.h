#pragma once

#include "PrintData.h"
#include "PrinterDevice.h"
#include "kvdevicelib_global.h"

#include <QList>

#include <functional>
#include <string>

// The one entry point for printing receipts, and the ESC/POS commands the documents are made of.
class KVDEVICELIB_EXPORT PrinterHelper {
public:
    using Callback = std::function<void(PrinterDevice::PrinterStatus)>;

    // Prints the lines copies times as one ESC/POS document on the device, blocking until the
    // document was written or the write failed. A failure (also a copy count below 1) calls the
    // callback, when given, with StatusError before returning; success is not reported. A device
    // of no known type prints nothing and reports nothing.
    static void print(PrinterDevice device, QList<PrintData> lines, Callback callback, int copies);

    // ESC E 1 / ESC E 0.
    static std::string getBoldCommand(bool bold);
    // ESC a '1' centre, '2' right, '0' for everything else.
    static std::string getAlignCommand(int align);
    // GS ! n with the size (clamped to 0..8) in both nibbles.
    static std::string getFontCommand(int font);
    // The text (two spaces when empty), with a line feed when isLn and it does not end one already.
    static std::string getTextLine(const std::string& text, bool isLn);
    // ESC J commands feeding the dots (capped at 5000); nothing for fewer than 1.
    static std::string getFeedCommand(int dots);
    // ESC p 0 30 255: the cash drawer's kick pulse.
    static std::string getCashDrawerCommand();
    // The printer set-up that starts every document: ESC @, FS &, ESC @, FS &, ESC 9 0.
    static std::string getSetupCommand();
    // GS V 0: full cut.
    static std::string getCutCommand();
};
