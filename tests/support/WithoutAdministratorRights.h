// Permission checks as an ordinary user meets them, also when the tests run as the superuser
// (as CI does): while the object lives, the calling thread's effective set lacks the
// capabilities that pass over file permissions, so a folder of mode 0555 refuses changes. They
// are taken back when it goes; other threads keep theirs throughout.
#pragma once

#include <cstring>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

class WithoutAdministratorRights
{
public:
    WithoutAdministratorRights()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;  // this thread
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, saved_, sizeof lowered);
        for (const int cap : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER })
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutAdministratorRights()
    {
        if (lowered_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutAdministratorRights(const WithoutAdministratorRights &) = delete;
    WithoutAdministratorRights &operator=(const WithoutAdministratorRights &) = delete;

private:
    __user_cap_header_struct header_ {};
    __user_cap_data_struct saved_[2] {};
    bool lowered_ = false;
};

}  // namespace testsupport
