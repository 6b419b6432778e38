#pragma once

// Tests that need a folder or file the process cannot write or read run as root in CI, and
// root ignores permission bits. While an instance lives, the calling thread gives up the
// capabilities that bypass them, so chmod takes effect; they come back at destruction.
// Without those capabilities (an ordinary user) this does nothing.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quobra::test {

class FilePermissionsApply
{
public:
    FilePermissionsApply()
    {
        Header.version = _LINUX_CAPABILITY_VERSION_3;
        Header.pid = 0;
        if (syscall(SYS_capget, &Header, Saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {Saved[0], Saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        Active = syscall(SYS_capset, &Header, reduced) == 0;
    }
    ~FilePermissionsApply()
    {
        if (Active)
            syscall(SYS_capset, &Header, Saved);
    }
    FilePermissionsApply(const FilePermissionsApply&) = delete;
    FilePermissionsApply& operator=(const FilePermissionsApply&) = delete;

private:
    __user_cap_header_struct Header {};
    __user_cap_data_struct Saved[2] {};
    bool Active = false;
};

} // namespace quobra::test
