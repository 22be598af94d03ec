#pragma once

#include "kvdevicelib_global.h"

#include <QImage>
#include <QLibrary>
#include <QString>

// The outside recognition library "opencv_lite340.dll", loaded by name from the program folder
// on first use. Right after loading, its ocrInit gets the paths of its two data files beside the
// program ("opencv_layer340.lib", "opencv_layer340.dll"); each recognition hands it the image as
// PNG. When the library or its functions are missing, every result is empty. GUI thread only.
class KVDEVICELIB_EXPORT OpencvLite {
public:
    // C calling convention, narrow texts.
    using OcrInit = int (*)(const char* path1, const char* path2);
    using OcrPredict = int (*)(const char* png, int size, char* out, int outSize);

    static constexpr const char* kLibraryName = "opencv_lite340.dll";
    static constexpr int kResultBufferSize = 512;

    // The process-wide instance, made on first use (from any thread) and never deleted.
    static OpencvLite* getInstance();

    // The text the library recognises in the image; empty when it fails (a result other than 0)
    // or is missing.
    QString getCaptureResult(QImage image);
    // Whether ocrPredict is there to call.
    bool isLoaded() const { return ocrPredict != nullptr; }
    // Unloads the library and loads it again from the program folder (after an update replaced
    // it; tests point the program folder at a folder of their own first).
    void reload();

    OpencvLite(const OpencvLite&) = delete;
    OpencvLite& operator=(const OpencvLite&) = delete;

private:
    OpencvLite();
    void load();

    QLibrary m_library;
    OcrInit ocrInit = nullptr;
    OcrPredict ocrPredict = nullptr;
};
