#pragma once
// Root acting as another user for a part of a test: root enters every folder,
// so a folder that may not be entered is one only for someone else.
#include <sys/types.h>
#include <unistd.h>

namespace sorvala::test {

// The user's ids become the real and the effective ids (the toolkit asks with
// the real one whether a name is there), root stays the saved id to come back
// to. False, and nothing changed, where the machine does not allow it.
inline bool ActAsUser(uid_t user)
{
    if (::setresgid(user, user, 0) != 0)
        return false;
    if (::setresuid(user, user, 0) != 0) {
        static_cast<void>(::setresgid(0, 0, 0));
        return false;
    }
    return true;
}

// Root again, after ActAsUser.
inline bool ActAsRootAgain()
{
    return ::setresuid(0, 0, 0) == 0 && ::setresgid(0, 0, 0) == 0;
}

} // namespace sorvala::test
