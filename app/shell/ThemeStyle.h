#pragma once

#include <QString>

class QApplication;

// The application style sheet, compiled in as ":/file/ThemeStyle.css" and applied once at start.
class ThemeStyle {
public:
    ThemeStyle() = delete;

    static const QString RESOURCE; // ":/file/ThemeStyle.css"

    // The style sheet in the file at path: its bytes up to the first zero byte (all of them when
    // there is none), read as Latin-1. A null string when the file cannot be opened.
    static QString read(const QString& path);
    // Applies the compiled-in style sheet to the application; false, leaving Qt's own look, when
    // the resource is missing.
    static bool apply(QApplication* app);
};
