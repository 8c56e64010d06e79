/*
 * Gives the calling process its own mount namespace, then lays mounts over a folder: a read-only
 * bind of the folder onto itself, or a tmpfs that is full, small or short of inodes. Each mount
 * helper first calls EnterOwnMountNamespace, so its mounts stay inside this process's namespace.
 * The tmpfs helpers then write the given bytes to path, when one is given, before anything else
 * fills the new file system.
 */
#include "MountHelpers.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace sorvala::test {

namespace {

bool writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

bool EnterOwnMountNamespace()
{
    // Where the process may not mount, it falls back to a new user namespace that maps the
    // caller's uid and gid to root inside it.
    if (unshare(CLONE_NEWNS) != 0) {
        // The ids are read before unshare, because inside the unmapped user namespace they no
        // longer report the caller's ids.
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        const QByteArray uidMap = "0 " + QByteArray::number(uid) + " 1";
        const QByteArray gidMap = "0 " + QByteArray::number(gid) + " 1";
        // An unprivileged process must deny setgroups before the kernel lets it write gid_map.
        if (!writeWholeFile(QStringLiteral("/proc/self/setgroups"), "deny")
            || !writeWholeFile(QStringLiteral("/proc/self/uid_map"), uidMap)
            || !writeWholeFile(QStringLiteral("/proc/self/gid_map"), gidMap))
            return false;
    }
    // Marking every mount private keeps later mounts from propagating back out of this namespace.
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool MountFolderReadOnly(const QString& folder)
{
    if (!EnterOwnMountNamespace())
        return false;
    const QByteArray path = QFile::encodeName(folder);
    // The read-only flag is ignored when a bind mount is made, so it takes effect only through the
    // second remount.
    return mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0
           && mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool MountFullDiskOver(const QString& folder, const QString& path, const QByteArray& previous)
{
    if (!EnterOwnMountNamespace())
        return false;
    if (mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=128k") != 0)
        return false;
    if (!path.isEmpty() && !writeWholeFile(path, previous))
        return false;
    const int fd = open(QFile::encodeName(folder + QStringLiteral("/filler")).constData(),
                        O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    // Writes 4096-byte blocks until a write fails; 128 KiB holds at most 32 of them. The result is
    // true only when the failure was ENOSPC.
    while (write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {
    }
    const bool full = errno == ENOSPC;
    close(fd);
    return full;
}

bool MountSmallFolderOver(const QString& folder, qint32 sizeKiB, const QString& path, const QByteArray& previous)
{
    if (!EnterOwnMountNamespace())
        return false;
    // For example, sizeKiB 64 gives "size=64k".
    const QByteArray options = "size=" + QByteArray::number(sizeKiB) + "k";
    if (mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0)
        return false;
    return path.isEmpty() || writeWholeFile(path, previous);
}

bool MountFolderOfFewFilesOver(const QString& folder, qint32 files, const QString& path, const QByteArray& previous)
{
    if (!EnterOwnMountNamespace())
        return false;
    // The file system's own folder takes one of its inodes.
    const QByteArray options = "size=4m,nr_inodes=" + QByteArray::number(files + 1);
    if (mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0)
        return false;
    return path.isEmpty() || writeWholeFile(path, previous);
}

} // namespace sorvala::test
