#include "app/modSystemInfo.h"

#include "settings/modGlobals.h"
#include "foundation/modFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvala {

namespace {
// The lines of a small text file of the kernel or the system; "" when unreadable.
QList<QByteArray> readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ReadFileCapped(file, 4 * 1024 * 1024).split('\n');
}

// "key : value" with the key compared without its padding.
bool keyValue(const QByteArray& line, const QByteArray& key, QByteArray& value)
{
    const qsizetype colon = line.indexOf(':');
    if (colon < 0 || line.left(colon).trimmed() != key)
        return false;
    value = line.mid(colon + 1).trimmed();
    return true;
}

// A count of kilobytes ("16384256 kB") in bytes; -1 when it does not read.
qint64 kilobytes(const QByteArray& value)
{
    bool ok = false;
    const qint64 kb = value.split(' ').value(0).toLongLong(&ok);
    return ok && kb >= 0 ? kb * 1024 : -1;
}

// Our own folder in the system's temporary folder: a real folder (not a link)
// that belongs to this user and nobody else may enter.
bool isPrivateFolder(const QByteArray& path)
{
    struct stat st {};
    return lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()
           && (st.st_mode & 0077) == 0;
}
} // namespace

void GetWindowsVersionText(QString& versionNumber, QString& name, QString& servicePack)
{
    GetWindowsVersionText(versionNumber, name, servicePack, QStringLiteral("/etc/os-release"));
}

void GetWindowsVersionText(QString& versionNumber, QString& name, QString& servicePack,
                           const QString& osReleasePath)
{
    versionNumber = QSysInfo::kernelVersion();
    name = OperatingSystemPrettyName(osReleasePath);
    servicePack.clear();
}

QString GetProcessorInfo(QString& maximumClock, qint32& count)
{
    return GetProcessorInfo(maximumClock, count, QStringLiteral("/proc/cpuinfo"));
}

QString GetProcessorInfo(QString& maximumClock, qint32& count, const QString& cpuInfoPath)
{
    QString name;
    QByteArray clock;
    bool seenProcessor = false;
    for (const QByteArray& line : readLines(cpuInfoPath)) {
        QByteArray value;
        if (keyValue(line, "processor", value)) {
            // Only the first processor's entry counts.
            if (seenProcessor)
                break;
            seenProcessor = true;
        } else if (name.isEmpty() && keyValue(line, "model name", value)) {
            name = QString::fromUtf8(value);
        } else if (clock.isEmpty() && keyValue(line, "cpu MHz", value)) {
            clock = value;
        }
    }
    count = name.isEmpty() ? 0 : 1;
    maximumClock.clear();
    if (!clock.isEmpty()) {
        bool ok = false;
        const double mhz = QString::fromLatin1(clock).toDouble(&ok); // a C-locale number
        if (ok && std::isfinite(mhz) && mhz >= 0)
            maximumClock = QString::number(static_cast<qint64>(std::nearbyint(mhz)));
    }
    return name;
}

void GetMemoryStatus(qint64& totalPhysical, qint64& availablePhysical, qint64& totalVirtual,
                     qint64& availableVirtual)
{
    GetMemoryStatus(totalPhysical, availablePhysical, totalVirtual, availableVirtual,
                    QStringLiteral("/proc/meminfo"));
}

void GetMemoryStatus(qint64& totalPhysical, qint64& availablePhysical, qint64& totalVirtual,
                     qint64& availableVirtual, const QString& memInfoPath)
{
    qint64 memTotal = 0, memAvailable = -1, memFree = 0, swapTotal = 0, swapFree = 0;
    for (const QByteArray& line : readLines(memInfoPath)) {
        QByteArray value;
        if (keyValue(line, "MemTotal", value))
            memTotal = std::max<qint64>(0, kilobytes(value));
        else if (keyValue(line, "MemAvailable", value))
            memAvailable = kilobytes(value);
        else if (keyValue(line, "MemFree", value))
            memFree = std::max<qint64>(0, kilobytes(value));
        else if (keyValue(line, "SwapTotal", value))
            swapTotal = std::max<qint64>(0, kilobytes(value));
        else if (keyValue(line, "SwapFree", value))
            swapFree = std::max<qint64>(0, kilobytes(value));
    }
    totalPhysical = memTotal;
    // Older kernels give no estimate of what is available: the free memory then.
    availablePhysical = memAvailable >= 0 ? memAvailable : memFree;
    totalVirtual = memTotal + swapTotal;
    availableVirtual = availablePhysical + swapFree;
}

QString GetDriveTypeText(qint32 code)
{
    switch (code) {
    case 0: return QStringLiteral("Unknown");
    case 1: return QStringLiteral("Removable");
    case 2: return QStringLiteral("Fixed");
    case 3: return QStringLiteral("Network");
    case 4: return QStringLiteral("CD-ROM");
    case 5: return QStringLiteral("RAM Disk");
    default: return QStringLiteral("[Unknown]");
    }
}

qint32 DriveTypeOfFileSystem(const QByteArray& fileSystemType)
{
    const QByteArray t = fileSystemType.toLower();
    if (t.isEmpty())
        return 0;
    static const char* const network[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs",
                                          "9p", "afs", "ncpfs", "ceph", "glusterfs", "davfs", "fuse.davfs2"};
    for (const char* n : network)
        if (t == n)
            return 3;
    if (t == "iso9660" || t == "udf")
        return 4;
    if (t == "tmpfs" || t == "ramfs")
        return 5;
    if (t == "vfat" || t == "exfat" || t == "msdos" || t == "fuseblk")
        return 1;
    static const char* const fixed[] = {"ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "jfs", "reiserfs",
                                        "zfs", "ntfs", "ntfs3", "overlay", "bcachefs"};
    for (const char* f : fixed)
        if (t == f)
            return 2;
    return 0;
}

qint32 GetDriveType(const QString& path)
{
    const QStorageInfo info(path);
    return info.isValid() ? DriveTypeOfFileSystem(info.fileSystemType()) : 0;
}

QString AddTrailingBackslash(const QString& text)
{
    if (text.endsWith(QLatin1Char('/')) || text.endsWith(QLatin1Char('\\')))
        return text;
    return text + QLatin1Char('/');
}

QString GetTempFolderPath()
{
    static QString folder;
    if (!folder.isEmpty() && isPrivateFolder(QFile::encodeName(folder)))
        return folder;
    const QString own = QDir::tempPath() + QStringLiteral("/sorvala-") + QString::number(geteuid());
    const QByteArray ownBytes = QFile::encodeName(own);
    // mkdir fails on any existing name, a link included; what exists must pass the check.
    if (mkdir(ownBytes.constData(), 0700) == 0 || isPrivateFolder(ownBytes)) {
        if (isPrivateFolder(ownBytes)) {
            folder = AddTrailingBackslash(own);
            return folder;
        }
    }
    // The usual name is taken by someone else: a fresh folder of our own, kept
    // for the run (documents opened from it stay after the program ends).
    QTemporaryDir fresh(QDir::tempPath() + QStringLiteral("/sorvala-XXXXXX"));
    if (!fresh.isValid())
        return QString();
    fresh.setAutoRemove(false);
    folder = AddTrailingBackslash(fresh.path());
    return folder;
}

QString GetTempFileWithExtension(const QString& extension)
{
    const QString folder = GetTempFolderPath();
    if (folder.isEmpty())
        return QString();
    QString suffix = extension;
    // The extension is a type, never a path.
    suffix.remove(QLatin1Char('/'));
    suffix.remove(QLatin1Char('\\'));
    QTemporaryFile file(folder + QStringLiteral("SVv4_XXXXXX") + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    // QTemporaryFile creates with O_EXCL and owner-only permissions.
    const QString name = file.fileName();
    file.close();
    return name;
}

} // namespace sorvala
