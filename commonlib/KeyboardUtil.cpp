#include "KeyboardUtil.h"

#include "platform/Input.h"

namespace {
constexpr int kMaxKeyNameLength = 19;
} // namespace

KeyboardUtil::KeyboardUtil(QObject* parent) : QObject(parent) {}

KeyboardUtil::~KeyboardUtil() = default;

bool KeyboardUtil::DownKey(int vk) {
    return platform::input().sendKey(vk & 0xff, true, platform::kSyntheticKeyMarker);
}

bool KeyboardUtil::UpKey(int vk) {
    return platform::input().sendKey(vk & 0xff, false, platform::kSyntheticKeyMarker);
}

bool KeyboardUtil::PressKey(int vk) {
    const bool down = DownKey(vk);
    const bool up = UpKey(vk);
    return down && up;
}

bool KeyboardUtil::PressKey(std::vector<int> keys) {
    bool sent = true;
    for (int key : keys)
        sent = DownKey(key) && sent;
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        sent = UpKey(*it) && sent;
    return sent;
}

bool KeyboardUtil::MouseClick(int x, int y) {
    platform::Input& input = platform::input();
    if (!input.moveCursor(x, y))
        return false;
    const bool down = input.sendMouseButton(platform::MouseButton::Left, true);
    const bool up = input.sendMouseButton(platform::MouseButton::Left, false);
    return down && up;
}

QString KeyboardUtil::LparamToString(const platform::KeyboardHookEvent& record) {
    const bool extended = (record.flags & platform::keyflag::Extended) != 0;
    const std::string name = platform::input().keyName(record.scanCode & 0xff, extended);
    return QString::fromStdString(name).left(kMaxKeyNameLength);
}
