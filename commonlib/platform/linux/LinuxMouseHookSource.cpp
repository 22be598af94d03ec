// Linux backend of MouseHookSource. A desktop-wide hook that can swallow clicks meant for other
// programs does not exist without a display-server extension: installing reports failure, as a
// hook the system refuses does on Windows.
#include "../MouseHookSource.h"

namespace platform {
namespace {

class LinuxMouseHookSource : public MouseHookSource {
public:
    bool install(MouseHookCallback) override { return false; }
    bool remove() override { return true; }
    bool isInstalled() const override { return false; }
};

} // namespace

std::unique_ptr<MouseHookSource> createNativeMouseHookSource() {
    return std::make_unique<LinuxMouseHookSource>();
}

} // namespace platform
