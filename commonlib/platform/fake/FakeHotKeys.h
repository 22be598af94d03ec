// In-memory HotKeys for tests: records what is registered, lets the test play another program
// that holds a combination, and presses registered combinations as the system would.
#pragma once

#include "../HotKeys.h"

#include <functional>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace platform {

class KVPLATFORM_EXPORT FakeHotKeys : public HotKeys {
public:
    // A native message as this fake understands it: a hot-key message carries the combination.
    struct Message {
        unsigned int message = kHotKeyMessage;
        int virtualKey = 0;
        int modifiers = 0;
    };
    using Combination = std::pair<int, int>; // virtual key, modifiers

    bool isAvailable() override;
    HotKeyResult registerHotKey(int virtualKey, int modifiers) override;
    void unregisterHotKey(int virtualKey, int modifiers) override;
    void unregisterAll() override;
    void setCallback(HotKeyCallback callback) override;
    // Claims a Message of kHotKeyMessage for a registered combination and calls the callback.
    bool handleNativeMessage(const void* message) override;

    // While unavailable every registration answers Unavailable.
    void setAvailable(bool available);
    // Another program holds the combination: registering it answers Taken.
    void holdElsewhere(int virtualKey, int modifiers);
    void releaseElsewhere(int virtualKey, int modifiers);

    // Called after every registration asked for (registering true, whatever its answer) and after
    // every combination given back (false), outside the fake's lock.
    void setObserver(std::function<void(bool registering, int virtualKey, int modifiers)> observer);

    // The user presses the combination: the callback is called when it is registered here;
    // false when it is not (nothing happens then).
    bool press(int virtualKey, int modifiers);

    bool isRegistered(int virtualKey, int modifiers) const;
    // The registered combinations, in the order they were registered.
    std::vector<Combination> registered() const;
    // Every registration asked for, in order, whatever its answer.
    std::vector<Combination> registerCalls() const;

private:
    mutable std::mutex mutex_;
    bool available_ = true;
    std::vector<Combination> registered_;
    std::vector<Combination> registerCalls_;
    std::set<Combination> elsewhere_;
    HotKeyCallback callback_;
    std::function<void(bool, int, int)> observer_;
};

} // namespace platform
