#include "kvdevicelib_global.h"

// The library's file name: the hooks are installed on this module's handle.
KVDEVICELIB_EXPORT const char* kvDeviceLibName() {
    return "KvDeviceLib";
}
