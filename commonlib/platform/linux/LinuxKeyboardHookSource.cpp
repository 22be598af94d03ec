// Linux has no system-wide keyboard hook that can swallow keys without a display-server backend:
// installing fails, as a refused hook does on Windows.
#include "../KeyboardHookSource.h"

namespace platform {
namespace {

class LinuxKeyboardHookSource : public KeyboardHookSource {
public:
    bool install(KeyboardHookCallback, MouseHookCallback) override { return false; }
    bool remove() override { return true; }
    bool isInstalled() const override { return false; }
    bool isMouseInstalled() const override { return false; }
    bool renewMouseHook() override { return false; }
    bool post(std::function<void()>) override { return false; }
};

} // namespace

std::unique_ptr<KeyboardHookSource> createNativeKeyboardHookSource() {
    return std::make_unique<LinuxKeyboardHookSource>();
}

} // namespace platform
