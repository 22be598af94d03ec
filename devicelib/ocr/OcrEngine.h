#pragma once

#include "kvdevicelib_global.h"

#include <QImage>
#include <QString>

// The template-matching digit reader (OpencvCore) as the program reaches it. The reader and
// OpenCV live in a library of their own, KvOcrEngine beside the program (EngineFolder), opened when the first
// image is read: OpenCV and the maths libraries behind it would otherwise be loaded at every
// start, and most shops never read the display by picture. GUI thread only.
class KVDEVICELIB_EXPORT OcrEngine {
public:
    // What the library hands over as it is loaded: the characters in an image.
    using Reader = QString (*)(const QImage& image);

    // The characters the reader finds in the image; empty when it finds none or when the library
    // cannot be opened (logged, and tried again at the next image).
    static QString identify(const QImage& image);

    // Called by KvOcrEngine as it is loaded (a program or test that links it has it at once).
    static void setReader(Reader reader);

    // Why the library could not be opened; empty once it was.
    static QString errorText();
};
