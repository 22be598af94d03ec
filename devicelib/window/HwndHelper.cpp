#include "HwndHelper.h"

#include "platform/Desktop.h"

#include <atomic>

namespace {

std::atomic<int> g_textTimeoutMs{HwndHelper::kTextTimeoutMs};

platform::WindowHandle handle(WId window) {
    return static_cast<platform::WindowHandle>(window);
}

QList<WId> toList(const std::vector<platform::WindowHandle>& handles) {
    QList<WId> list;
    list.reserve(static_cast<int>(handles.size()));
    for (platform::WindowHandle h : handles)
        if (h != 0)
            list.append(static_cast<WId>(h));
    return list;
}

// Between a window's client coordinates and the screen's.
bool convertPoint(WId window, QPoint& point, bool toScreen) {
    if (window == 0)
        return false;
    platform::Desktop& desktop = platform::desktop();
    const platform::ScreenPoint from{point.x(), point.y()};
    const std::optional<platform::ScreenPoint> converted = toScreen
                                                               ? desktop.clientToScreen(handle(window), from)
                                                               : desktop.screenToClient(handle(window), from);
    if (!converted)
        return false;
    point = QPoint(converted->x, converted->y);
    return true;
}

QString fromBuffer(const std::string& text) {
    return QString::fromStdString(text).left(HwndHelper::kTextBufferChars - 1);
}

} // namespace

QList<WId> HwndHelper::enumWindows() {
    return toList(platform::desktop().topLevelWindows());
}

QList<WId> HwndHelper::enumChildWindows(WId parent) {
    if (parent == 0)
        return {};
    return toList(platform::desktop().descendantWindows(handle(parent)));
}

QString HwndHelper::getClassName(WId window) {
    return window == 0 ? QString() : fromBuffer(platform::desktop().className(handle(window)));
}

QString HwndHelper::getWindowText(WId window) {
    return window == 0 ? QString() : fromBuffer(platform::desktop().windowText(handle(window)));
}

QString HwndHelper::getWindowTextByMessage(WId window) {
    if (window == 0)
        return QString();
    const platform::WindowTextReply reply =
        platform::desktop().windowTextByMessage(handle(window), kTextBufferChars, textTimeout());
    if (reply.status != platform::WindowTextReply::Answered)
        return QString();
    return fromBuffer(reply.text);
}

QSize HwndHelper::getSize(WId window) {
    if (window == 0)
        return QSize();
    const std::optional<platform::WindowRect> rect = platform::desktop().windowRect(handle(window));
    if (!rect)
        return QSize();
    return QSize(rect->right - rect->left, rect->bottom - rect->top);
}

WId HwndHelper::getHwndForCursor() {
    const std::optional<platform::ScreenPoint> cursor = platform::desktop().cursorPosition();
    if (!cursor)
        return 0;
    return static_cast<WId>(platform::desktop().windowAtPoint(*cursor));
}

WId HwndHelper::getHwndAtPoint(const QPoint& point) {
    return static_cast<WId>(platform::desktop().windowAtPoint(platform::ScreenPoint{point.x(), point.y()}));
}

WId HwndHelper::getDirectParent(WId window) {
    return window == 0 ? 0 : static_cast<WId>(platform::desktop().parentWindow(handle(window)));
}

WId HwndHelper::getParent(WId window, bool refreshTopLevelList) {
    // The list of top-level windows serves only the first window; from the second turn on the
    // climb stops only where there is no parent.
    QList<WId> topLevels = refreshTopLevelList ? enumWindows() : QList<WId>();
    QList<WId> climbed;
    while (true) {
        const WId parent = getDirectParent(window);
        if (parent == 0 || parent == window || climbed.contains(parent))
            return window;
        climbed.append(window);
        if (topLevels.contains(window))
            return window;
        window = parent;
        topLevels.clear();
    }
}

WId HwndHelper::findWindow(const QString& className, const QString& title) {
    return static_cast<WId>(platform::desktop().findWindow(className.toStdString(), title.toStdString()));
}

QString HwndHelper::makeSignature(const QString& className, int height) {
    return QStringLiteral("%1X%2").arg(className).arg(height);
}

QString HwndHelper::getSignature(WId window) {
    return makeSignature(getClassName(window), getSize(window).height());
}

bool HwndHelper::clientToScreen(WId window, QPoint& point) {
    return convertPoint(window, point, true);
}

bool HwndHelper::screenToClient(WId window, QPoint& point) {
    return convertPoint(window, point, false);
}

bool HwndHelper::setPickCursor(bool on) {
    return platform::desktop().setPickCursor(on);
}

HwndData HwndHelper::describeControl(WId control) {
    HwndData data;
    if (control == 0)
        return data;
    const WId top = getParent(control, true);
    const QList<WId> descendants = enumChildWindows(top);
    const int i = descendants.indexOf(control);
    const QSize size = getSize(control);

    data.szPWindowName = getWindowText(top);
    data.szPClasName = getClassName(top);
    data.szWindowName = getWindowTextByMessage(control);
    data.szClassName = getClassName(control);
    data.width = size.width();
    data.height = size.height();
    data.index = i;
    data.childParentStr = getSignature(getDirectParent(control));

    const QString previous = i > 0 ? getSignature(descendants.at(i - 1)) : QString();
    const QString next =
        i >= 0 && i + 1 < descendants.size() ? getSignature(descendants.at(i + 1)) : QString();
    if (!previous.isEmpty() || !next.isEmpty())
        data.windows = {previous, data.signature(), next};
    return data;
}

void HwndHelper::setTextTimeout(int ms) {
    g_textTimeoutMs = ms > 0 ? ms : kTextTimeoutMs;
}

int HwndHelper::textTimeout() {
    return g_textTimeoutMs;
}
