/* A stand-in of the outside recognition library for the tests: it answers from the PNG header
 * instead of recognising anything, and remembers what ocrInit was given.
 *   width 13: fails with 1;  width 17: fills the whole buffer without an ending zero;
 *   otherwise: "<width>x<height>". */
#include <stdio.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static char g_initPaths[2048];
static int g_initCalls;

EXPORT int ocrInit(const char* path1, const char* path2) {
    snprintf(g_initPaths, sizeof g_initPaths, "%s|%s", path1 ? path1 : "", path2 ? path2 : "");
    ++g_initCalls;
    return 0;
}

static unsigned readBigEndian(const unsigned char* p) {
    return ((unsigned)p[0] << 24) | ((unsigned)p[1] << 16) | ((unsigned)p[2] << 8) | (unsigned)p[3];
}

EXPORT int ocrPredict(const char* png, int size, char* out, int outSize) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!png || size < 24 || memcmp(png, signature, sizeof signature) != 0 || !out || outSize <= 0)
        return 2;
    const unsigned width = readBigEndian((const unsigned char*)png + 16);
    const unsigned height = readBigEndian((const unsigned char*)png + 20);
    if (width == 13)
        return 1;
    if (width == 17) {
        memset(out, 'A', (size_t)outSize);
        return 0;
    }
    snprintf(out, (size_t)outSize, "%ux%u", width, height);
    return 0;
}

EXPORT const char* standInInitPaths(void) {
    return g_initPaths;
}

EXPORT int standInInitCalls(void) {
    return g_initCalls;
}
