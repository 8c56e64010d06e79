#pragma once
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>

namespace sorvala::test {

// For one scope, lets the process open only `free` more descriptors: the limit
// of open files is set so that exactly that many descriptor numbers below it
// are free (the lowest ones), as when the process has used up all but those.
// The earlier limit comes back when the scope ends. Valid() is false when the
// limit cannot be set (it may not rise above the hard limit).
class ScopedFreeDescriptors {
public:
    explicit ScopedFreeDescriptors(int free)
    {
        if (::getrlimit(RLIMIT_NOFILE, &m_Previous) != 0)
            return;
        // The limit is the number of the (free + 1)th descriptor not in use.
        int seen = 0;
        for (rlim_t fd = 0; fd < m_Previous.rlim_cur; ++fd) {
            if (::fcntl(static_cast<int>(fd), F_GETFD) != -1 || errno != EBADF)
                continue;
            if (seen++ < free)
                continue;
            rlimit limit = m_Previous;
            limit.rlim_cur = fd;
            m_Valid = ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
            return;
        }
    }
    ~ScopedFreeDescriptors()
    {
        if (m_Valid)
            ::setrlimit(RLIMIT_NOFILE, &m_Previous);
    }
    ScopedFreeDescriptors(const ScopedFreeDescriptors&) = delete;
    ScopedFreeDescriptors& operator=(const ScopedFreeDescriptors&) = delete;

    bool Valid() const { return m_Valid; }

private:
    rlimit m_Previous{};
    bool m_Valid = false;
};

} // namespace sorvala::test
