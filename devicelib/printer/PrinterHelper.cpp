#include "PrinterHelper.h"

#include "ComPrinter.h"
#include "LptPrinter.h"
#include "NetworkPrinter.h"
#include "UsbPrinter.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<BasePrinter> createTransport(const PrinterDevice& device) {
    switch (device.type) {
    case PrinterDevice::TypeNetwork:
        return std::make_unique<NetworkPrinter>(device.name);
    case PrinterDevice::TypeWindowsQueue:
        return std::make_unique<UsbPrinter>(device.name);
    case PrinterDevice::TypeSerial:
        return std::make_unique<ComPrinter>(device.name, device.comRate);
    case PrinterDevice::TypeParallel:
        return std::make_unique<LptPrinter>(device.name);
    default:
        return nullptr;
    }
}

std::string command(std::initializer_list<unsigned char> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

void PrinterHelper::print(PrinterDevice device, QList<PrintData> lines, Callback callback, int copies) {
    std::unique_ptr<BasePrinter> printer = createTransport(device);
    if (!printer)
        return;
    if (!printer->printList(lines, copies) && callback)
        callback(PrinterDevice::StatusError);
}

std::string PrinterHelper::getBoldCommand(bool bold) {
    return command({0x1B, 0x45, static_cast<unsigned char>(bold ? 0x01 : 0x00)});
}

std::string PrinterHelper::getAlignCommand(int align) {
    unsigned char mode = '0';
    if (align == PrintData::AlignCenter)
        mode = '1';
    else if (align == PrintData::AlignRight)
        mode = '2';
    return command({0x1B, 0x61, mode});
}

std::string PrinterHelper::getFontCommand(int font) {
    const int size = std::clamp(font, 0, 8);
    return command({0x1D, 0x21, static_cast<unsigned char>(size * 0x11)});
}

std::string PrinterHelper::getTextLine(const std::string& text, bool isLn) {
    std::string line = text.empty() ? std::string("  ") : text;
    if (isLn && line.back() != '\r' && line.back() != '\n')
        line.push_back('\n');
    return line;
}

std::string PrinterHelper::getFeedCommand(int dots) {
    if (dots < 1)
        return std::string();
    constexpr int maxDots = 5000;
    constexpr int maxStep = 255;
    constexpr int longStep = 250;
    dots = std::min(dots, maxDots);
    if (dots <= maxStep)
        return command({0x1B, 0x4A, static_cast<unsigned char>(dots)});
    const int steps = (dots - (maxStep + 1)) / longStep + 1;
    std::string feed;
    for (int i = 0; i < steps; ++i)
        feed += command({0x1B, 0x4A, static_cast<unsigned char>(longStep)});
    feed += command({0x1B, 0x4A, static_cast<unsigned char>(dots - longStep * steps)});
    return feed;
}

std::string PrinterHelper::getCashDrawerCommand() {
    return command({0x1B, 0x70, 0x00, 0x1E, 0xFF});
}

std::string PrinterHelper::getSetupCommand() {
    return command({0x1B, 0x40, 0x1C, 0x26, 0x1B, 0x40, 0x1C, 0x26, 0x1B, 0x39, 0x00});
}

std::string PrinterHelper::getCutCommand() {
    return command({0x1D, 0x56, 0x30});
}
