#pragma once

#include "kvdevicelib_global.h"

#include <QString>

#include <memory>

class MediaBackend;

// The real sound engine lives in a library of its own, KvMediaEngine beside the program (EngineFolder),
// opened when the first announcement is queued: Qt Multimedia and the sound server's client bring some twenty
// libraries (codecs, D-Bus) that a start should not wait for.
class KVDEVICELIB_EXPORT MediaEngine {
public:
    // The library's entry point: makes a new engine.
    static constexpr const char* kFactorySymbol = "kvCreateMediaBackend";

    // Opens the library (it stays loaded) and makes an engine. When the library cannot be opened
    // (logged, and tried again at the next call), a stand-in is returned: it plays nothing and
    // reports "无法加载语音播放组件" for each announcement, so the queue never hangs.
    static std::unique_ptr<MediaBackend> create();

    // Why the library could not be opened; empty when it was, or before the first create().
    static QString errorText();
};
