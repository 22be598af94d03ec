#include "HotkeyData.h"

HotkeyData::HotkeyData(QObject* parent, const QString& name, int tag, int defaultNativeKey,
                       int defaultNativeMods, const QString& defaultKeyText)
    : QObject(parent), name(name), defaultKeyText(defaultKeyText), defaultNativeKey(defaultNativeKey),
      defaultNativeMods(defaultNativeMods), m_tag(tag) {}
