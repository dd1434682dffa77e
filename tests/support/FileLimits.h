#pragma once

// Conditions under which writing fails, for the tests of what a failed write leaves behind.

#include <csignal>
#include <linux/capability.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zephorn::testing {

// Lowers this process's file size limit, with SIGXFSZ ignored so that a write past it fails with
// EFBIG instead of ending the process; both are restored afterwards.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Ok() const { return ok_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

// Takes the write permission of `folder` away (files in it stay writable, none can be created)
// and gives it back at the end. Permission bits do not stop root: as root, the calling thread
// also gives up the power to override them (CAP_DAC_OVERRIDE) meanwhile.
class FolderWritesRefused {
public:
    explicit FolderWritesRefused(std::string folder) : folder_(std::move(folder)) {
        struct stat info {};
        ok_ = ::stat(folder_.c_str(), &info) == 0;
        mode_ = info.st_mode & 07777;
        ok_ = ok_ && ::chmod(folder_.c_str(), 0555) == 0 && SetOverride(false);
    }
    ~FolderWritesRefused() {
        SetOverride(true);
        ::chmod(folder_.c_str(), mode_);
    }
    FolderWritesRefused(const FolderWritesRefused&) = delete;
    FolderWritesRefused& operator=(const FolderWritesRefused&) = delete;
    bool Ok() const { return ok_; }

private:
    // Turns the override on or off for this thread, if it has it at all.
    static bool SetOverride(bool on) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
        if (::syscall(SYS_capget, &header, data) != 0) {
            return false;
        }
        auto& set = data[CAP_TO_INDEX(CAP_DAC_OVERRIDE)];
        const __u32 bit = CAP_TO_MASK(CAP_DAC_OVERRIDE);
        if ((set.permitted & bit) == 0) {
            return true; // never had it: the permission bits apply already
        }
        set.effective = on ? (set.effective | bit) : (set.effective & ~bit);
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    std::string folder_;
    mode_t mode_ = 0700;
    bool ok_ = false;
};

} // namespace zephorn::testing
