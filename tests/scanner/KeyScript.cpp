#include "KeyScript.h"

namespace keyscript {
namespace {

constexpr std::uint32_t kReturn = 0x0D;
constexpr std::uint32_t kNumpad0 = 0x60;

platform::KeyboardHookEvent keyEvent(std::uint32_t vk, bool down, std::uint32_t time) {
    platform::KeyboardHookEvent event;
    event.vkCode = vk;
    event.time = time;
    event.flags = down ? 0u : platform::keyflag::Up;
    event.message = down ? platform::keymsg::KeyDown : platform::keymsg::KeyUp;
    return event;
}

QString keyText(std::uint32_t vk) {
    if (vk == kReturn)
        return QStringLiteral("#");
    if (vk >= kNumpad0 && vk <= kNumpad0 + 9)
        return QStringLiteral("n") + QChar('0' + int(vk - kNumpad0));
    return QString(QChar(int(vk)));
}

} // namespace

std::vector<platform::KeyboardHookEvent> parse(const QString& script, std::uint32_t startTime,
                                               std::uint32_t step) {
    std::vector<platform::KeyboardHookEvent> events;
    std::uint32_t time = startTime;
    for (int i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (c == ' ')
            continue;
        if (c == '+') {
            int j = i + 1;
            while (j < script.size() && script.at(j).isDigit())
                ++j;
            time += script.mid(i + 1, j - i - 1).toUInt();
            i = j - 1;
            continue;
        }
        std::uint32_t vk = c.unicode();
        if (c == '#') {
            vk = kReturn;
        } else if (c == 'n') {
            vk = kNumpad0 + (script.at(++i).unicode() - '0');
        }
        const QChar suffix = i + 1 < script.size() ? script.at(i + 1) : QChar();
        if (suffix == 'v' || suffix == '^') {
            events.push_back(keyEvent(vk, suffix == 'v', time));
            ++i;
        } else {
            events.push_back(keyEvent(vk, true, time));
            events.push_back(keyEvent(vk, false, time + 1));
        }
        time += step;
    }
    return events;
}

QString render(const std::vector<platform::KeyboardHookEvent>& events) {
    QString text;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const platform::KeyboardHookEvent& event = events[i];
        if (event.isDown() && i + 1 < events.size() && events[i + 1].isUp() &&
            events[i + 1].vkCode == event.vkCode) {
            text += keyText(event.vkCode);
            ++i;
        } else {
            text += keyText(event.vkCode) + (event.isDown() ? "v" : "^");
        }
    }
    return text;
}

bool allSynthetic(const std::vector<platform::KeyboardHookEvent>& events) {
    for (const platform::KeyboardHookEvent& event : events) {
        if (event.dwExtraInfo != platform::kSyntheticKeyMarker)
            return false;
    }
    return true;
}

} // namespace keyscript
