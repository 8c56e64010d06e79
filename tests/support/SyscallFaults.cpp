#include "support/SyscallFaults.h"

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <vector>

namespace sorvala::test {

namespace {

constexpr unsigned kArchitecture =
#if defined(__x86_64__)
    AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    AUDIT_ARCH_AARCH64;
#else
    0;
#endif

// Installs a filter that lets every call through but those the body refuses.
bool install(std::vector<sock_filter> body)
{
    if (kArchitecture == 0)
        return false;
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    program.insert(program.end(), body.begin(), body.end());
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

sock_filter refuse(int errorNumber)
{
    return BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(errorNumber) & SECCOMP_RET_DATA));
}

// fsync and fdatasync refused with the error number.
std::vector<sock_filter> refuseFileSyncs(int errorNumber)
{
    return {
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fsync, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fdatasync, 1, 0),
        BPF_STMT(BPF_JMP | BPF_JA | BPF_K, 1),
        refuse(errorNumber),
    };
}

} // namespace

bool RefuseUnnamedFiles()
{
    // open() is openat underneath; its flags are the third argument (the low
    // word is enough: O_TMPFILE lies there). O_TMPFILE carries O_DIRECTORY
    // too, so only its own bit tells it.
    const unsigned flagsLow = offsetof(seccomp_data, args) + 2 * sizeof(__u64);
    constexpr unsigned kUnnamedBit = 020000000;
    static_assert((O_TMPFILE & ~O_DIRECTORY) == kUnnamedBit);
    return install({
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, flagsLow),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamedBit, 0, 1),
        refuse(EOPNOTSUPP),
    });
}

bool FailFileSyncs(int errorNumber)
{
    return install(refuseFileSyncs(errorNumber));
}

bool SkipFileSyncs()
{
    // A refusal without an error number is a call that succeeded.
    return install(refuseFileSyncs(0));
}

} // namespace sorvala::test
