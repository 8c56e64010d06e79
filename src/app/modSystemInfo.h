#pragma once
#include <QByteArray>
#include <QString>

namespace sorvala {

// Facts about the computer for the system report, and private temporary files.
// Everything is asked of the operating system when called; nothing is kept.

// The kernel release as the version number, the operating system's name as
// people know it, and no service pack ("").
void GetWindowsVersionText(QString& versionNumber, QString& name, QString& servicePack);
// The same with the name read from the os-release file at the path.
void GetWindowsVersionText(QString& versionNumber, QString& name, QString& servicePack,
                           const QString& osReleasePath);

// The first processor's name; its clock in whole MHz as text and the count 1.
// Without a processor entry: "" and the count 0.
QString GetProcessorInfo(QString& maximumClock, qint32& count);
QString GetProcessorInfo(QString& maximumClock, qint32& count, const QString& cpuInfoPath);

// Physical memory and memory with swap space, in bytes.
void GetMemoryStatus(qint64& totalPhysical, qint64& availablePhysical, qint64& totalVirtual,
                     qint64& availableVirtual);
void GetMemoryStatus(qint64& totalPhysical, qint64& availablePhysical, qint64& totalVirtual,
                     qint64& availableVirtual, const QString& memInfoPath);

// The drive-type texts: 0 "Unknown", 1 "Removable", 2 "Fixed", 3 "Network",
// 4 "CD-ROM", 5 "RAM Disk", others "[Unknown]".
QString GetDriveTypeText(qint32 code);
// The drive-type code of a file-system type ("ext4" 2, "nfs4" 3, "iso9660" 4, "tmpfs" 5).
qint32 DriveTypeOfFileSystem(const QByteArray& fileSystemType);
// The drive-type code of the file system that holds the path.
qint32 GetDriveType(const QString& path);

// The text with "/" appended unless it ends with a separator; "" gives "/".
QString AddTrailingBackslash(const QString& text);
// The folder for the program's temporary files, private to the user, ending in "/".
QString GetTempFolderPath();
// A new empty file in that folder, made exclusively (never through an existing
// name or link) and readable by the user only, with the extension (no point);
// its path, or "" when none could be made.
QString GetTempFileWithExtension(const QString& extension);

} // namespace sorvala
