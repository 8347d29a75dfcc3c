#pragma once
// A station whose user may only read a file, in a test run as root.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Takes from this thread root's right to write past files' permissions, as
// a station whose user may only read the file has none (and, `niLeer`, its
// right to read past them too); given back at the end. A user who is not
// root has nothing to take.
class SinDerechoDeEscritura {
public:
    explicit SinDerechoDeEscritura(bool niLeer = false)
    {
        if (::syscall(SYS_capget, &cabeza_, antes_) != 0)
            return;
        __user_cap_data_struct sin[2] = {antes_[0], antes_[1]};
        sin[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        if (niLeer)
            sin[0].effective &= ~(1u << CAP_DAC_READ_SEARCH);
        tomado_ = ::syscall(SYS_capset, &cabeza_, sin) == 0;
    }
    ~SinDerechoDeEscritura()
    {
        if (tomado_)
            ::syscall(SYS_capset, &cabeza_, antes_);
    }

private:
    __user_cap_header_struct cabeza_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct antes_[2]{};
    bool tomado_ = false;
};
