#include "KeyScript.h"

namespace keyscript {
namespace {

constexpr std::uint32_t kReturn = 0x0D;
constexpr std::uint32_t kNumpad0 = 0x60;
// The script characters of the mouse.
constexpr char kButton = '@';
constexpr char kRightButton = '&';
constexpr char kWheel = '%';
constexpr char kMove = '~';

Step keyEvent(std::uint32_t vk, bool down, std::uint32_t time) {
    Step step;
    step.key.vkCode = vk;
    step.key.time = time;
    step.key.flags = down ? 0u : platform::keyflag::Up;
    step.key.message = down ? platform::keymsg::KeyDown : platform::keymsg::KeyUp;
    return step;
}

Step mouseEvent(std::uint32_t message, std::uint32_t time) {
    Step step;
    step.isMouse = true;
    step.mouse.x = kMouseX;
    step.mouse.y = kMouseY;
    step.mouse.time = time;
    step.mouse.message = message;
    if (message == platform::mousemsg::Wheel)
        step.mouse.mouseData = 120u << 16;
    return step;
}

QString keyText(std::uint32_t vk) {
    if (vk == kReturn)
        return QStringLiteral("#");
    if (vk >= kNumpad0 && vk <= kNumpad0 + 9)
        return QStringLiteral("n") + QChar('0' + int(vk - kNumpad0));
    return QString(QChar(int(vk)));
}

// A key's or the left button's text, with its suffix; empty for a press's up.
bool isDown(const Step& step) {
    return step.isMouse ? step.mouse.message == platform::mousemsg::LeftButtonDown ||
                              step.mouse.message == platform::mousemsg::RightButtonDown
                        : step.key.isDown();
}
bool isUp(const Step& step) {
    return step.isMouse ? step.mouse.message == platform::mousemsg::LeftButtonUp ||
                              step.mouse.message == platform::mousemsg::RightButtonUp
                        : step.key.isUp();
}
QString text(const Step& step) {
    if (!step.isMouse)
        return keyText(step.key.vkCode);
    switch (step.mouse.message) {
    case platform::mousemsg::LeftButtonDown:
    case platform::mousemsg::LeftButtonUp:
        return QString(QLatin1Char(kButton));
    case platform::mousemsg::RightButtonDown:
    case platform::mousemsg::RightButtonUp:
        return QString(QLatin1Char(kRightButton));
    case platform::mousemsg::Wheel:
        return QString(QLatin1Char(kWheel));
    case platform::mousemsg::Move:
        return QString(QLatin1Char(kMove));
    default:
        return QStringLiteral("?");
    }
}

} // namespace

std::vector<Step> parseSteps(const QString& script, std::uint32_t startTime, std::uint32_t step) {
    std::vector<Step> events;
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
        if (c == kWheel || c == kMove) {
            events.push_back(
                mouseEvent(c == kWheel ? platform::mousemsg::Wheel : platform::mousemsg::Move, time));
            time += step;
            continue;
        }
        const bool button = c == kButton || c == kRightButton;
        const bool right = c == kRightButton;
        std::uint32_t vk = c.unicode();
        if (c == '#') {
            vk = kReturn;
        } else if (c == 'n') {
            vk = kNumpad0 + (script.at(++i).unicode() - '0');
        }
        const auto event = [&](bool down, std::uint32_t at) {
            if (!button)
                return keyEvent(vk, down, at);
            if (right)
                return mouseEvent(
                    down ? platform::mousemsg::RightButtonDown : platform::mousemsg::RightButtonUp, at);
            return mouseEvent(down ? platform::mousemsg::LeftButtonDown : platform::mousemsg::LeftButtonUp,
                              at);
        };
        const QChar suffix = i + 1 < script.size() ? script.at(i + 1) : QChar();
        if (suffix == 'v' || suffix == '^') {
            events.push_back(event(suffix == 'v', time));
            ++i;
        } else {
            events.push_back(event(true, time));
            events.push_back(event(false, time + 1));
        }
        time += step;
    }
    return events;
}

std::vector<platform::KeyboardHookEvent> parse(const QString& script, std::uint32_t startTime,
                                               std::uint32_t step) {
    std::vector<platform::KeyboardHookEvent> keys;
    for (const Step& event : parseSteps(script, startTime, step)) {
        if (!event.isMouse)
            keys.push_back(event.key);
    }
    return keys;
}

QString render(const std::vector<Step>& events) {
    QString rendered;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Step& event = events[i];
        const bool pair = isDown(event) || isUp(event);
        if (!pair) {
            rendered += text(event);
        } else if (isDown(event) && i + 1 < events.size() && isUp(events[i + 1]) &&
                   events[i + 1].isMouse == event.isMouse && text(events[i + 1]) == text(event)) {
            rendered += text(event);
            ++i;
        } else {
            rendered += text(event) + (isDown(event) ? "v" : "^");
        }
    }
    return rendered;
}

QString render(const std::vector<platform::KeyboardHookEvent>& events) {
    std::vector<Step> steps;
    for (const platform::KeyboardHookEvent& key : events) {
        Step step;
        step.key = key;
        steps.push_back(step);
    }
    return render(steps);
}

bool allSynthetic(const std::vector<platform::KeyboardHookEvent>& events) {
    for (const platform::KeyboardHookEvent& event : events) {
        if (event.dwExtraInfo != platform::kSyntheticKeyMarker)
            return false;
    }
    return true;
}

} // namespace keyscript
