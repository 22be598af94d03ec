#pragma once

// Picture groups of pelto-uishot. Each area of the program adds a file shots_<area>.cpp with
//
//     UISHOT_GROUP(area) {
//         ... make a window ...
//         return uishot::save(window, folder, QStringLiteral("window-name"));
//     }
//
// (CMakeLists.txt picks up every shots_*.cpp). Groups run in name order; a group returns false when a
// picture could not be made.

#include <QApplication>
#include <QDir>
#include <QString>
#include <QWidget>

namespace uishot {

using GroupFn = bool (*)(const QDir& folder);

struct Registrar {
    Registrar(const char* name, GroupFn fn);
};

// Grabs the widget (shown, events processed) over a mid-grey backdrop into folder/name.png.
bool save(QWidget* widget, const QDir& folder, const QString& name);

// The newest top-level window of class T, or null.
template <class T> T* lastWindowOf() {
    T* found = nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (auto* t = qobject_cast<T*>(w)) {
            found = t;
        }
    }
    return found;
}

} // namespace uishot

#define UISHOT_GROUP(name)                                                                                   \
    static bool uishotGroup_##name(const QDir& folder);                                                        \
    static const uishot::Registrar uishotRegistrar_##name(#name, &uishotGroup_##name);                         \
    static bool uishotGroup_##name(const QDir& folder)
