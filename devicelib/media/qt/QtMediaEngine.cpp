// The one entry point of the KvMediaEngine library: MediaEngine finds it by name.
#include "QtMediaBackend.h"

extern "C" Q_DECL_EXPORT MediaBackend* kvCreateMediaBackend() {
    return new QtMediaBackend;
}
