#pragma once

#include "model/settings/HotkeyData.h"

#include <QList>
#include <QPointer>

// The settings page's "一键生成": every row takes its built-in combination (F1 ... F7).
inline void applyDefaultHotkeys(const QList<QPointer<HotkeyData>>& rows) {
    for (const QPointer<HotkeyData>& row : rows) {
        row->setNativeKey(row->defaultNativeKey);
        row->setNativeMods(row->defaultNativeMods);
        row->setKeyText(row->defaultKeyText);
    }
}
