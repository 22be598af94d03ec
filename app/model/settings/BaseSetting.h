#pragma once

#include <QObject>

// The base of every settings object: a QObject whose Q_PROPERTYs are the keys of one section of
// "config.ini" (section = class name, key = property name; SettingHelper moves whole objects
// between memory and the file).
//
// A settings object of the file has no Qt parent: whoever creates it holds it through a QPointer
// and deletes it. The two records nested in an auto-checkout setting (AutoCheckoutData and
// StepData) are the exception: they are QObject children of the record that built them, so a
// script and its steps die with their owner and a rebuilt child never dangles.
class BaseSetting : public QObject {
    Q_OBJECT

public:
    ~BaseSetting() override;

    // Copies the state of the live child objects into the map and list properties that describe
    // them, so that the properties are exact before the object is written. A map whose child does
    // not exist is left as it is. Writes no file, emits nothing; may be called at any time.
    virtual void syncProperties() = 0;

protected:
    explicit BaseSetting(QObject* parent = nullptr);
};
