#pragma once

#include "IniSettingsUtil.h"

#include <QObject>
#include <QString>

class BaseSetting;

// Moves whole settings objects between memory and "config.ini" beside the program: one section
// per class (the class name), one key per property (the property name), maps and lists as one
// line of JSON text. No other code reads or writes the file's settings.
//
// GUI thread only. Every call opens its own handle and keeps nothing between calls.
class SettingHelper : public QObject {
    Q_OBJECT

public:
    SettingHelper() = delete;

    // The path of "config.ini" in the program folder.
    static QString configPath();

    // A new handle on "config.ini" (the file need not exist; nothing creates it before a save).
    static IniSettingsUtil openConfig();

    // Fills the object's properties from its section. Absent keys leave their properties as they
    // are (the constructor's defaults for a new object). What cannot be read leaves its property
    // as it is too: a map or list key that is not JSON text, and a number key whose text is not
    // a decimal number of the property's range. A bool key reads false for an empty text, 0 and
    // false (any letter case) and true for any other text. A missing, unreadable or partly written
    // file never fails the load; it only loads less.
    static void load(BaseSetting* setting);

    // Calls the object's syncProperties(), then writes every property into its section, keeping
    // the other sections and the keys that name no property. The whole file is replaced at once
    // (written to a temporary file in the same folder, then renamed over "config.ini"), so a crash
    // never leaves a half-written file. A file that could only partly be read is written back with
    // what could be read. True only when the file was written; a caller tells the cashier
    // "保存成功" only then.
    static bool save(BaseSetting* setting);
};
