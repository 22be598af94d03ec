// KvOcrEngine hands its reader to OcrEngine as it is loaded.
#include "OcrEngine.h"
#include "OpencvCore.h"

namespace {

QString readDigits(const QImage& image) {
    return OpencvCore::getInstance()->indentifyImage(image, false).text;
}

const bool s_handedOver = (OcrEngine::setReader(&readDigits), true);

} // namespace
