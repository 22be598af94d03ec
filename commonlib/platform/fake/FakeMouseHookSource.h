// In-memory MouseHookSource for tests: events are sent by the test, the callback's verdict comes
// back, and every request is recorded.
#pragma once

#include "../MouseHookSource.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform {

class KVPLATFORM_EXPORT FakeMouseHookSource : public MouseHookSource {
public:
    bool refuseInstall = false;     // install fails, as a hook the system refuses
    bool refuseRemove = false;      // remove fails and the hook stays
    std::vector<std::string> calls; // "install", "remove"

    bool install(MouseHookCallback callback) override;
    bool remove() override;
    bool isInstalled() const override;

    // Delivers one event to the installed hook: whether it was swallowed (false when no hook is
    // installed). The callback may remove or replace the hook while it runs.
    bool send(const MouseHookEvent& event);
    bool send(std::uint32_t message, int x = 0, int y = 0);

private:
    mutable std::mutex mutex_;
    MouseHookCallback callback_;
    bool installed_ = false;
};

} // namespace platform
