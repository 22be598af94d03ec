// Export macro of the platform layer. The layer is plain C++ (no Qt) so that the Windows backend
// can be cross-compiled on its own; it is compiled into KvCommonLib and exported from it.
#pragma once

#if defined(PELTO_PLATFORM_STATIC)
#define KVPLATFORM_EXPORT
#elif defined(_WIN32)
#if defined(KVCOMMONLIB_LIBRARY)
#define KVPLATFORM_EXPORT __declspec(dllexport)
#else
#define KVPLATFORM_EXPORT __declspec(dllimport)
#endif
#else
#define KVPLATFORM_EXPORT __attribute__((visibility("default")))
#endif
