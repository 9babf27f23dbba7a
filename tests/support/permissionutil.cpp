// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "permissionutil.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using TCapabilities = __user_cap_data_struct[_LINUX_CAPABILITY_U32S_3];

// Capabilities are per thread; glibc has no wrapper for these calls.
void GetCapabilities(TCapabilities &Data)
{
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    if (::syscall(SYS_capget, &Header, Data) != 0)
        throw std::runtime_error("capget failed");
}

void SetCapabilities(TCapabilities &Data)
{
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    if (::syscall(SYS_capset, &Header, Data) != 0)
        throw std::runtime_error("capset failed");
}

} // namespace

TPermissionsBind::TPermissionsBind()
{
    TCapabilities Data{};
    GetCapabilities(Data);
    for (int i = 0; i < 2; ++i)
        SavedEffective_[i] = Data[i].effective;
    Data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    SetCapabilities(Data);
}

TPermissionsBind::~TPermissionsBind()
{
    try {
        TCapabilities Data{};
        GetCapabilities(Data);
        for (int i = 0; i < 2; ++i)
            Data[i].effective = SavedEffective_[i];
        SetCapabilities(Data);
    } catch (...) {
        // Still permitted, so restoring cannot fail short of a broken kernel; nothing to add.
    }
}

bool FolderRefused(const std::string &Folder)
{
    const int Fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd >= 0)
        ::close(Fd);
    return Fd < 0;
}
