#pragma once
// While it lives, the calling thread is without the super-user's right to
// read and search any folder, so that a folder whose mode forbids reading
// refuses the test as it refuses any other user: tests run as root, and a
// folder "nobody may read" is read by root all the same. The thread's other
// rights stay; they all come back at the end. A test run by another user
// loses nothing.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tw::testing {

class ScopedNoReadOverride {
public:
    ScopedNoReadOverride()
    {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~ScopedNoReadOverride()
    {
        if (lowered_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    ScopedNoReadOverride(const ScopedNoReadOverride&) = delete;
    ScopedNoReadOverride& operator=(const ScopedNoReadOverride&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

}  // namespace tw::testing
