// One installed implementation of a platform interface.
//
// Each interface keeps one slot in its own .cpp file and offers two exported functions:
//   Interface& name();                                   the backend in use
//   void installName(std::unique_ptr<Interface>);        tests install a fake before first use
// The first call of name() without an installed backend creates the native one through
// createNativeName(), which each platform's backend file defines (linux/, win32/): the platform
// the library is built for is the one place that chooses the backend.
#pragma once

#include <memory>
#include <mutex>

namespace platform {

template <class Interface> class BackendSlot {
public:
    using Factory = std::unique_ptr<Interface> (*)();

    Interface& get(Factory createNative) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!backend_)
            backend_ = createNative();
        return *backend_;
    }

    void install(std::unique_ptr<Interface> backend) {
        std::lock_guard<std::mutex> lock(mutex_);
        backend_ = std::move(backend);
    }

private:
    std::mutex mutex_;
    std::unique_ptr<Interface> backend_;
};

} // namespace platform
